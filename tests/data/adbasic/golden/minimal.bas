****************************************
*	 Prozeﬂnummer = 1
*	 Delay = 1000
*	 Eventsource = 0
*	 Number of Loops = 0
*	 Priorit‰t = 0
*	 Version = 1
*	 FastStop = 0
*	 AdbasicVersion = 4000001
*	 ATSRAM = 0
*	 OPT_LEVEL = 1
*	 SAVECOMPIL = 0
****************************************
#INCLUDE Inf/PEXALIB.INC
#INCLUDE ADWINPRO.INC

#DEFINE temps fpar_1

DIM FEG as INTEGER
DIM INDEX as INTEGER

DIM TERMINER_SEQUENCE_TYPE AS LONG

LOWINIT :
FEG = 1000
GLOBALDELAY = 10^9/(FEG * 25)
INDEX = 0


TERMINER_SEQUENCE_TYPE = 0

EVENT : 
temps = INDEX/FEG





IF (TERMINER_SEQUENCE_TYPE=1) THEN
    END
ENDIF

INC(index)

FINISH :

