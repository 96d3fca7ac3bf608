'<ADbasic Header, Headerversion 001.001>
' Process_Number                 = 3
' Initial_Processdelay           = 1000
' Eventsource                    = Timer
' Control_long_Delays_for_Stop   = No
' Priority                       = High
' Version                        = 1
' ADbasic_Version                = 5.0.2
' Optimize                       = Yes
' Optimize_Level                 = 1
' Info_Last_Save                 = PC  PC\anonymous
'<Header End>
#INCLUDE Inf/PEXALIB.INC
#INCLUDE ADwinGoldII.inc

#DEFINE temps fpar_3

DIM FEG as INTEGER
DIM INDEX as INTEGER

DIM TERMINER_SEQUENCE_TYPE AS LONG

LOWINIT :
FEG = 1000
GLOBALDELAY = 10^9/(FEG * 3.3)
INDEX = 0


TERMINER_SEQUENCE_TYPE = 0

EVENT : 
temps = INDEX/FEG





IF (TERMINER_SEQUENCE_TYPE=1) THEN
    END
ENDIF

INC(index)

FINISH :

