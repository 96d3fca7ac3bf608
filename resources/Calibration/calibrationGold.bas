'<ADbasic Header, Headerversion 001.001>
' Initial_Processdelay           = 4000
' Eventsource                    = Timer
' Priority                       = High
'<Header End>
'===============================================================================
' calibrationGold.bas
' Processus de calibration et de monitoring, ADwin-Gold (processeur T9) :
' un evenement toutes les 100 us repond aux demandes de la station (Echange.inc).
'===============================================================================
#INCLUDE CartesGold.inc

FUNCTION Cal_MotNumerique() AS LONG
   Cal_MotNumerique = DIGIN_WORD()
ENDFUNCTION

SUB Cal_Bit(Cal_Numero, Cal_Valeur)
   IF (Cal_Valeur <> 0) THEN
      SET_DIGOUT(Cal_Numero)
   ELSE
      CLEAR_DIGOUT(Cal_Numero)
   ENDIF
ENDSUB

#INCLUDE Echange.inc
