'<ADbasic Header, Headerversion 001.001>
' Initial_Processdelay           = 4000
' Eventsource                    = Timer
' Priority                       = High
'<Header End>
'===============================================================================
' calibration.bas
' Processus de calibration et de monitoring, ADwin-Pro (processeur T9) :
' un evenement toutes les 100 us repond aux demandes de la station (Echange.inc).
'===============================================================================
#INCLUDE ADWINPRO.INC
#INCLUDE ADWPAD.INC
#INCLUDE ADWPDA.INC
#INCLUDE ADWPDIO.INC
#INCLUDE CartesPro.inc
#INCLUDE Echange.inc
