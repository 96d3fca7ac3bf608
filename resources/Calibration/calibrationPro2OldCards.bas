'<ADbasic Header, Headerversion 001.001>
' Initial_Processdelay           = 30000
' Eventsource                    = Timer
' Priority                       = High
'<Header End>
'===============================================================================
' calibrationPro2OldCards.bas
' Processus de calibration et de monitoring, ADwin-Pro II avec les cartes de l'ADwin-Pro (processeur T11) :
' un evenement toutes les 100 us repond aux demandes de la station (Echange.inc).
'===============================================================================
#INCLUDE ADwinPro1.inc
#INCLUDE CartesPro.inc
#INCLUDE Echange.inc
