#INCLUDE Inf/PEXALIB.INC
#INCLUDE ADwinPro1.inc
#INCLUDE ADwinPro2.inc

#DEFINE temps fpar_1

DIM FEG as INTEGER
DIM INDEX as INTEGER

REM ******** Dynamique Entrees analogiques
#DEFINE Analog_In_Max 5.0
#DEFINE Analog_In_Min -5.0

REM ******** Entree analogique : Force
DIM Force AS FLOAT
DIM Acquisition_Force AS LONG
DIM Nouveau_Force AS LONG

REM ******** Entree analogique : Position
DIM Position AS FLOAT
DIM Acquisition_Position AS LONG
DIM Nouveau_Position AS LONG

'******** Dynamique Sorties analogiques
#DEFINE Analog_Out_Max 10.0
#DEFINE Analog_Out_Min -10.0

REM ******** Sortie analogique : Moteur
DIM Moteur AS FLOAT
DIM Generation_Moteur AS LONG

REM ******** Entrees numeriques
DIM Acquisition_ENUM AS LONG
DIM Bouton AS LONG
DIM Pedale AS LONG

REM ******** Sorties numeriques
DIM Generation_SNUM AS LONG
DIM LED AS LONG
DIM Declencheur AS LONG

REM ******** Canal interne (scalaire) : Vitesse
DIM Vitesse AS FLOAT
DIM Acquisition_Vitesse AS LONG
DIM Nouveau_Vitesse AS LONG

DIM TERMINER_SEQUENCE_TYPE AS LONG

#INCLUDE Inf/CALLANINPro2OldCards.INC

#INCLUDE Inf/CALLANOUT.INC

#INCLUDE Inf/CALLDIGINPro2OldCards.INC

#INCLUDE Inf/CALLDIGOUT.INC

LOWINIT :
FEG = 1000
GLOBALDELAY = 10^9/(FEG * 3.3)
INDEX = 0

SE_DIFF(1,1)'******** Mode entrées analogiques
Acquisition_Force = 0 '******** init acquisition Force
Acquisition_Position = 0 '******** init acquisition Position

Generation_Moteur = 0 '******** init generation Moteur

REM ******** Configuration Entrees/Sorties numeriques
DIGPROG1(1,4)
DIGPROG2(1,8)

Acquisition_ENUM = 0 '******** init acquisition ENUM

Generation_SNUM = 0 '******** init generation SNUM

Acquisition_Vitesse = 0 '******** init acquisition Vitesse


TERMINER_SEQUENCE_TYPE = 0

EVENT : 
temps = INDEX/FEG

Nouveau_Force = 0
IF (INDEX = Acquisition_Force) THEN
   Force = Call_AnIn(1,1,-10,10,-50.5,50.5)
   Acquisition_Force = Acquisition_Force + 1
   Nouveau_Force = 1
ENDIF

Nouveau_Position = 0
IF (INDEX = Acquisition_Position) THEN
   Position = Call_AnIn(3,2,-5,5,0,100)
   Acquisition_Position = Acquisition_Position + 5
   Nouveau_Position = 1
ENDIF

IF (INDEX = Acquisition_ENUM) THEN
   Bouton = Call_DigIn(1)
   Pedale = Call_DigIn(2)
   Acquisition_ENUM = Acquisition_ENUM + 4
ENDIF


Nouveau_Vitesse = 0
IF (INDEX = Acquisition_Vitesse) THEN
   Acquisition_Vitesse = Acquisition_Vitesse + 10
   Nouveau_Vitesse = 1
ENDIF






IF (INDEX = Generation_Moteur) THEN
    Call_AnOut(2,Moteur)
    Generation_Moteur = Generation_Moteur + 2
ENDIF

IF (INDEX = Generation_SNUM) THEN
   Call_DigOut(3,LED)
   Call_DigOut(20,Declencheur)
   Generation_SNUM = Generation_SNUM + 4
ENDIF

IF (TERMINER_SEQUENCE_TYPE=1) THEN
    END
ENDIF

INC(index)

FINISH :

