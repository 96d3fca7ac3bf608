#INCLUDE Inf/PEXALIB.INC
#INCLUDE ADWINPRO.INC
#INCLUDE ADWPAD.INC
#INCLUDE ADWPDA.INC

#DEFINE temps fpar_1

DIM FEG as INTEGER
DIM INDEX as INTEGER

REM ******** Dynamique Entrees analogiques
#DEFINE Analog_In_Max 10.0
#DEFINE Analog_In_Min -10.0

REM ******** Entree analogique : Force
DIM Force AS FLOAT
DIM Acquisition_Force AS LONG
DIM Nouveau_Force AS LONG

'******** Dynamique Sorties analogiques
#DEFINE Analog_Out_Max 10.0
#DEFINE Analog_Out_Min -10.0

REM ******** Sortie analogique : Moteur
DIM Moteur AS FLOAT
DIM Generation_Moteur AS LONG

REM ******** Canal interne (tableau) : Tab
DIM Tab[5] AS FLOAT
DIM Acquisition_Tab AS LONG
DIM Nouveau_Tab AS LONG

REM ******** Variables pour transfert de : Force 'Utilisé par Transfert
#DEFINE Force_TAB DATA_1 'Utilisé par Transfert
DIM Force_TAB[2000] AS FLOAT AS FIFO 'Utilisé par Transfert
DIM TRANSFERT_Force AS LONG 'Utilisé par Transfert
REM ******** Variables pour transfert de : Tab[3] 'Utilisé par Transfert
#DEFINE Tab3_TAB DATA_6 'Utilisé par Transfert
DIM Tab3_TAB[1000] AS FLOAT AS FIFO 'Utilisé par Transfert
DIM TRANSFERT_Tab3 AS LONG 'Utilisé par Transfert
REM ******** Variables pour transfert de : Tab 'Utilisé par Transfert
#DEFINE Tab_TAB DATA_3 'Utilisé par Transfert
DIM Tab_INDEX AS LONG 'Utilisé par Transfert
DIM Tab_TAB[1000] AS FLOAT AS FIFO 'Utilisé par Transfert
DIM TRANSFERT_Tab AS LONG 'Utilisé par Transfert

REM ******** Variables pour génération de : Moteur 'Utilisé par Stimuli/Rampe.sti
#DEFINE Moteur_tab DATA_2 'Utilisé par Stimuli/Rampe.sti
DIM Moteur_tab[500] AS FLOAT AS FIFO 'Utilisé par Stimuli/Rampe.sti
DIM Transfert_Moteur AS LONG 'Utilisé par Stimuli/Rampe.sti

DIM TERMINER_SEQUENCE_TYPE AS LONG

#INCLUDE Inf/CALLANIN.INC

#INCLUDE Inf/CALLANOUT.INC

LOWINIT :
FEG = 1000
GLOBALDELAY = 10^9/(FEG * 25)
INDEX = 0

SE_DIFF(1,0) '******** Mode entrées analogiques
Acquisition_Force = 0 '******** init acquisition Force

Generation_Moteur = 0 '******** init generation Moteur

Acquisition_Tab = 0 '******** init acquisition Tab


TRANSFERT_Force = 2
FIFO_CLEAR(1)
TRANSFERT_Tab3 = 4
FIFO_CLEAR(6)
TRANSFERT_Tab = 4
FIFO_CLEAR(3)

Transfert_Moteur = 10

TERMINER_SEQUENCE_TYPE = 0

EVENT : 
temps = INDEX/FEG

Nouveau_Force = 0
IF (INDEX = Acquisition_Force) THEN
   Force = Call_AnIn(1,1,-10,10,-10,10)
   Acquisition_Force = Acquisition_Force + 2
   Nouveau_Force = 1
ENDIF


Nouveau_Tab = 0
IF (INDEX = Acquisition_Tab) THEN
   Acquisition_Tab = Acquisition_Tab + 4
   Nouveau_Tab = 1
ENDIF



REM Transfert 21
REM ******** Début transfert données vers PC
IF (TRANSFERT_Force = 2) THEN
   TRANSFERT_Force = 0
   IF (FIFO_EMPTY(1) = 0) THEN
      PAR_1 = PAR_1 + 1
      FIFO_CLEAR(1)
   ENDIF
   Force_TAB =Force
ENDIF
INC(TRANSFERT_Force)
IF (TRANSFERT_Tab3 = 4) THEN
   TRANSFERT_Tab3 = 0
   IF (FIFO_EMPTY(6) = 0) THEN
      PAR_6 = PAR_6 + 1
      FIFO_CLEAR(6)
   ENDIF
   Tab3_TAB =Tab[3]
ENDIF
INC(TRANSFERT_Tab3)
IF (TRANSFERT_Tab = 4) THEN
   TRANSFERT_Tab = 0
   IF (FIFO_EMPTY(3) = 0) THEN
      PAR_3 = PAR_3 + 1
      FIFO_CLEAR(3)
   ENDIF
   FOR Tab_INDEX = 1 TO 5
       Tab_TAB =Tab[Tab_INDEX]
   NEXT Tab_INDEX
ENDIF
INC(TRANSFERT_Tab)
REM ******** Fin transfert données vers PC

REM ******** Début recupération données du PC (Stimuli)
IF (Transfert_Moteur = 10) THEN
   Transfert_Moteur = 0
   IF (FIFO_FULL(2) = 0) THEN
      PAR_2 = PAR_2 + 1
      FIFO_CLEAR(2)
   ELSE
      Moteur = Moteur_tab
   ENDIF
ENDIF
INC(Transfert_Moteur)
REM ******** Fin recupération données du PC (Stimuli)




IF (INDEX = Generation_Moteur) THEN
    Call_AnOut(1,Moteur)
    Generation_Moteur = Generation_Moteur + 10
ENDIF

IF (TERMINER_SEQUENCE_TYPE=1) THEN
    END
ENDIF

INC(index)

FINISH :

