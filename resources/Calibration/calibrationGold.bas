'<ADbasic Header, Headerversion 001.001>
' Initial_Processdelay           = 4000
' Eventsource                    = Timer
' Priority                       = High
'<Header End>
'===============================================================================
' calibrationGold.bas
' Processus de calibration et de monitoring, ADwin-Gold (processeur T9) :
' un evenement toutes les 100 us repond aux demandes de la station (Echange.inc).
' Le sens des voies numeriques est fixe, comme dans les programmes generes :
' voies 1 a 16 en entree, 17 a 32 en sortie (CONF_DIO(1100b)).
'===============================================================================

SUB Cal_Regler()
   CONF_DIO(1100b)
ENDSUB

FUNCTION Cal_Analogique(Cal_Voie, Cal_Gain) AS LONG
   Cal_Analogique = ADC(Cal_Voie)
ENDFUNCTION

FUNCTION Cal_MotNumerique() AS LONG
   Cal_MotNumerique = DIGIN_WORD()
ENDFUNCTION

SUB Cal_Sortie(Cal_Voie, Cal_Digits)
   DAC(Cal_Voie, Cal_Digits)
ENDSUB

SUB Cal_Bit(Cal_Numero, Cal_Valeur)
   IF (Cal_Valeur <> 0) THEN
      SET_DIGOUT(Cal_Numero)
   ELSE
      CLEAR_DIGOUT(Cal_Numero)
   ENDIF
ENDSUB

#INCLUDE Echange.inc

INIT:
   Cal_Demarrer()

EVENT:
   Cal_Echanger()
