'<ADbasic Header, Headerversion 001.001>
' Process_Number                 = 1
' Initial_Processdelay           = 3000
'<Header End>
#INCLUDE ADwinPro2.inc
#INCLUDE Math.inc
#DEFINE LIMITE 10
#IF Processor = T11 THEN
DIM cible AS FLOAT
#ELSE
DIM cible AS LONG
#ENDIF
DIM i, n, etat AS LONG
DIM court AS SHORT
DIM t[LIMITE * 2] AS FLOAT AT DM_LOCAL
DIM texte[20] AS STRING
DIM DATA_1[100] AS LONG AS FIFO
DIM DATA_2[LIMITE / 2] AS FLOAT
' A routine before the sections, one between them, one after.
FUNCTION Borne(x, bas, haut) AS FLOAT
   IF (x < bas) THEN
      Borne = bas
   ELSE
      Borne = x
      IF (x > haut) THEN Borne = haut
   ENDIF
ENDFUNCTION
LOWINIT:
   PROCESSDELAY = 3000
   FIFO_CLEAR(1)
INIT:
   texte = "Pexaro dit « bonjour »"
   FOR i = 1 TO LIMITE * 2
      t[i] = i / 3 + 0.5e-3
   NEXT i
   n = 0FFh + 1011b - -(3 ^ 2)
SUB Trace(valeur)
   PAR_1 = valeur : FPAR_1 = valeur * 1.5
ENDSUB
EVENT:
   INC n : DEC(court)
   SELECTCASE etat
      CASE 0
         cible = Borne(P2_ADC(1, 1) / 3276.8, -10, 10)
         IF (FIFO_FULL(1) = 0) THEN DATA_1 = n
      CASE 1, 2
         DO
            INC etat
            Trace etat
         UNTIL (etat >= 3) OR (n AND 1)
      CASEELSE
         t[1] = SQRT(ABSF(cible)) + SIN(cible) * (NOT 0)
         P2_DAC(2, 1, 32768 + t[1])
         IF (n > 1000000) THEN END
   ENDSELECT
   DATA_2[1] = t[2] XOR 3
FINISH:
   Trace(-1)
   i = DATA_1
SUB Fin()
   etat = 0
ENDSUB
