'<ADbasic Header, Headerversion 001.001>
' Initial_Processdelay           = 30000
' Eventsource                    = Timer
' Priority                       = High
'<Header End>
'===============================================================================
' calibrationGold2.bas
' Processus de calibration et de monitoring, ADwin-Gold II (processeur T11) :
' un evenement toutes les 100 us repond aux demandes de la station (Echange.inc).
'===============================================================================
#INCLUDE ADwinGoldII.inc
#INCLUDE CartesGold.inc

FUNCTION Cal_MotNumerique() AS LONG
   Cal_MotNumerique = DIGIN_LONG()
ENDFUNCTION

SUB Cal_Bit(Cal_Numero, Cal_Valeur)
   IF (Cal_Valeur <> 0) THEN
      DIGOUT(Cal_Numero, 1)
   ELSE
      DIGOUT(Cal_Numero, 0)
   ENDIF
ENDSUB

#INCLUDE Echange.inc
