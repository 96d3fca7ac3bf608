'<ADbasic Header, Headerversion 001.001>
' Initial_Processdelay           = 30000
' Eventsource                    = Timer
' Priority                       = High
'<Header End>
'===============================================================================
' calibrationPro2.bas
' Processus de calibration et de monitoring, ADwin-Pro II (processeur T11) :
' un evenement toutes les 100 us repond aux demandes de la station (Echange.inc).
' Par_10 porte directement le motif de P2_DIGPROG, un bit par groupe de 8 voies.
'===============================================================================
#INCLUDE ADwinPro2.inc

SUB Cal_Regler()
   IF (Par_9 = 1) THEN
      P2_DIGPROG(1, Par_10)
   ENDIF
ENDSUB

FUNCTION Cal_Analogique(Cal_Voie, Cal_Gain) AS LONG
   Cal_Analogique = P2_ADC(1, Cal_Voie)
ENDFUNCTION

FUNCTION Cal_MotNumerique() AS LONG
   Cal_MotNumerique = P2_DIGIN_LONG(1)
ENDFUNCTION

SUB Cal_Sortie(Cal_Voie, Cal_Digits)
   P2_DAC(1, Cal_Voie, Cal_Digits)
ENDSUB

SUB Cal_Bit(Cal_Numero, Cal_Valeur)
   IF (Cal_Valeur <> 0) THEN
      P2_DIGOUT(1, Cal_Numero, 1)
   ELSE
      P2_DIGOUT(1, Cal_Numero, 0)
   ENDIF
ENDSUB

#INCLUDE Echange.inc
