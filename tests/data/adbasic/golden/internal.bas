#INCLUDE Inf/PEXALIB.INC
#INCLUDE ADwinPro1.inc

#DEFINE temps fpar_1

DIM FEG as INTEGER
DIM INDEX as INTEGER

REM ******** Tableau de parametres
#DEFINE TAB_PARAM DATA_200
DIM TAB_PARAM[7] AS FLOAT

REM ******** Canal interne (scalaire) : Compteur
DIM Compteur AS LONG
DIM Acquisition_Compteur AS LONG
DIM Nouveau_Compteur AS LONG
REM ******** Paramètre : Seuil
DIM Seuil AS FLOAT
REM ******** Canal interne (tableau) : Moyennes
DIM Moyennes[3] AS FLOAT
DIM Acquisition_Moyennes AS LONG
DIM Nouveau_Moyennes AS LONG
REM ******** Canal interne (tableau) : Essais
DIM Essais[5] AS LONG
DIM Acquisition_Essais AS LONG
DIM Nouveau_Essais AS LONG
REM ******** Paramètre : NumEssai
DIM NumEssai AS LONG
REM ******** Paramètre : Gain
DIM Gain AS FLOAT

DIM TERMINER_SEQUENCE_TYPE AS LONG

LOWINIT :
FEG = 1000
GLOBALDELAY = 10^9/(FEG * 3.3)
INDEX = 0

Acquisition_Compteur = 0 '******** init acquisition Compteur
Seuil = TAB_PARAM[3] '******** init param Seuil
Acquisition_Moyennes = 0 '******** init acquisition Moyennes
Acquisition_Essais = 0 '******** init acquisition Essais
NumEssai = TAB_PARAM[7] '******** init param NumEssai
Gain = TAB_PARAM[1] '******** init param Gain


TERMINER_SEQUENCE_TYPE = 0

EVENT : 
temps = INDEX/FEG

Nouveau_Compteur = 0
IF (INDEX = Acquisition_Compteur) THEN
   Acquisition_Compteur = Acquisition_Compteur + 1
   Nouveau_Compteur = 1
ENDIF

Nouveau_Moyennes = 0
IF (INDEX = Acquisition_Moyennes) THEN
   Acquisition_Moyennes = Acquisition_Moyennes + 10
   Nouveau_Moyennes = 1
ENDIF

Nouveau_Essais = 0
IF (INDEX = Acquisition_Essais) THEN
   Acquisition_Essais = Acquisition_Essais + 4
   Nouveau_Essais = 1
ENDIF






IF (TERMINER_SEQUENCE_TYPE=1) THEN
    END
ENDIF

INC(index)

FINISH :

TAB_PARAM[3] = Seuil'******** maj param Seuil
TAB_PARAM[7] = NumEssai'******** maj param NumEssai
TAB_PARAM[1] = Gain'******** maj param Gain
