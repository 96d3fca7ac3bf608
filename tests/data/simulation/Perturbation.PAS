Library ST2;
 
USES MATH, SysUtils, pexaLib, StimuliClass in '/opt/pexaro/StimuliClass.pas';
 
CONST NMAX = 1024;
      RLS_STOPPED = -1;
      RLS_INIT  =  0;
      RLS_EVENT   =  1;
      RLS_FINISH  =  2;
 
TYPE TTAB_DATA_PARAM  = array[1..NMAX] of DOUBLE;
 
VAR  FEG : DOUBLE;
     Force : DOUBLE;
     Acquisition_Force : INTEGER;
     Nouveau_Force : INTEGER;
     Position : DOUBLE;
     Acquisition_Position : INTEGER;
     Nouveau_Position : INTEGER;
     EMG : DOUBLE;
     Acquisition_EMG : INTEGER;
     Nouveau_EMG : INTEGER;
     Moteur : DOUBLE;
     Generation_Moteur : INTEGER;
     Consigne : DOUBLE;
     Generation_Consigne : INTEGER;
     Acquisition_ENUM : INTEGER;
     Bouton : INTEGER;
     Capteur : INTEGER;
     generation_SNUM : INTEGER;
     LED : INTEGER;
     Declencheur : INTEGER;
     Compteur : INTEGER;
     Nouveau_Compteur : INTEGER;
     Acquisition_Compteur : INTEGER;
     Moyennes : array[1..3] OF DOUBLE;
     Nouveau_Moyennes : INTEGER;
     Acquisition_Moyennes : INTEGER;
     ForceLissee : DOUBLE;
     Nouveau_ForceLissee : INTEGER;
     Acquisition_ForceLissee : INTEGER;
     Repetition : INTEGER;
     Nouveau_Repetition : INTEGER;
     Acquisition_Repetition : INTEGER;
     Seuil : DOUBLE;
     NumEssai : DOUBLE;
     MG_Tampon_212 : array[1..1000] of DOUBLE;
     MG_Somme_212 : DOUBLE;
     MG_Cumul_212 : DOUBLE;
     MG_Pos_212 : INTEGER;
     MG_Nb_212 : INTEGER;
     MG_N_212 : INTEGER;
     MG_I_212 : INTEGER;
     Stim_31: TStimuli;
     Transfert_Moteur: INTEGER;
     Attente_32 : INTEGER;
     Atteint_32 : BOOLEAN;
     FinEssai_Duree_33 : DOUBLE;
     TEMPS : DOUBLE;
 
PROCEDURE Ecrire_211(VAR Canal : DOUBLE; Valeur : DOUBLE); OVERLOAD; BEGIN Canal := Valeur; END;
PROCEDURE Ecrire_211(VAR Canal : INTEGER; Valeur : DOUBLE); OVERLOAD; BEGIN Canal := Round(Valeur); END;
PROCEDURE Ecrire_212(VAR Canal : DOUBLE; Valeur : DOUBLE); OVERLOAD; BEGIN Canal := Valeur; END;
PROCEDURE Ecrire_212(VAR Canal : INTEGER; Valeur : DOUBLE); OVERLOAD; BEGIN Canal := Round(Valeur); END;
 
PROCEDURE LibraryProc(Reason : integer);
BEGIN
  IF Reason = 0 THEN
  BEGIN
    IF Stim_31 <> nil THEN Stim_31.FreeValues;
    IF Stim_31 <> nil THEN Stim_31.Free;
  END;
END;
 
PROCEDURE INIT(VAR Index:integer;
               VAR TAB_DATA:TTAB_DATA_PARAM;
               VAR TAB_PARAM:TTAB_DATA_PARAM;
               VAR REALTIME_LOOP_STATE: integer);
BEGIN
 
FEG := 1000;
Acquisition_Force := 1;
Acquisition_Position := 1;
Acquisition_EMG := 1;
Generation_Moteur := 1;
Generation_Consigne := 1;
Acquisition_ENUM := 1;
generation_SNUM := 1;
Acquisition_Compteur := 1;
Acquisition_Moyennes := 1;
Acquisition_ForceLissee := 1;
Acquisition_Repetition := 1;
Seuil := TAB_PARAM[17];
NumEssai := TAB_PARAM[18];
REALTIME_LOOP_STATE := RLS_EVENT;
 
MG_N_212 := 10;
IF (MG_N_212 < 1) THEN MG_N_212 := 1;
IF (MG_N_212 > 1000) THEN MG_N_212 := 1000;
FOR MG_I_212 := 1 TO MG_N_212 DO MG_Tampon_212[MG_I_212] := 0;
MG_Somme_212 := 0;
MG_Cumul_212 := 0;
MG_Pos_212 := 0;
MG_Nb_212 := 0;
Stim_31 := TStimuli.Create('Stimuli/Perturbation.dat');
Transfert_Moteur := 1;
Attente_32 := 0;
Atteint_32 := FALSE;
FinEssai_Duree_33 := 3;
END;
 
PROCEDURE EVENT(VAR Index:integer;
                VAR TAB_DATA:TTAB_DATA_PARAM;
                VAR TAB_PARAM:TTAB_DATA_PARAM;
                VAR REALTIME_LOOP_STATE: integer);
BEGIN
 
Temps := (INDEX-1)/FEG;
 
Nouveau_Force := 0;
IF (index = Acquisition_Force) THEN BEGIN
   Force := TAB_DATA[1];
   acquisition_Force := acquisition_Force+1;
   Nouveau_Force := 1;
END;

Nouveau_Position := 0;
IF (index = Acquisition_Position) THEN BEGIN
   Position := TAB_DATA[2];
   acquisition_Position := acquisition_Position+2;
   Nouveau_Position := 1;
END;

Nouveau_EMG := 0;
IF (index = Acquisition_EMG) THEN BEGIN
   EMG := TAB_DATA[3];
   acquisition_EMG := acquisition_EMG+1;
   Nouveau_EMG := 1;
END;

IF (index=acquisition_ENUM) THEN BEGIN
   Bouton := Round(TAB_DATA[6]);
   Capteur := Round(TAB_DATA[7]);
   acquisition_ENUM := acquisition_ENUM +2;
END;

Nouveau_Compteur := 0;
IF (index = acquisition_Compteur) THEN BEGIN
   acquisition_Compteur := acquisition_Compteur+1;
   Nouveau_Compteur := 1;
END;

Nouveau_Moyennes := 0;
IF (index = acquisition_Moyennes) THEN BEGIN
   acquisition_Moyennes := acquisition_Moyennes+10;
   Nouveau_Moyennes := 1;
END;

Nouveau_ForceLissee := 0;
IF (index = acquisition_ForceLissee) THEN BEGIN
   acquisition_ForceLissee := acquisition_ForceLissee+1;
   Nouveau_ForceLissee := 1;
END;

Nouveau_Repetition := 0;
IF (index = acquisition_Repetition) THEN BEGIN
   acquisition_Repetition := acquisition_Repetition+1;
   Nouveau_Repetition := 1;
END;

Repetition:=1;WHILE Repetition <= 3 DO BEGIN
   IF (Force>Seuil) THEN BEGIN
      { Lecture immediate de EMG }
      EMG := TAB_DATA[3];
      Ecrire_211(Compteur, EMG);
      { Moyenne glissante de Force sur 10 echantillons }
      IF (Nouveau_Force = 1) THEN
      BEGIN
         INC(MG_Pos_212);
         IF (MG_Pos_212 > MG_N_212) THEN MG_Pos_212 := 1;
         MG_Somme_212 := MG_Somme_212 - MG_Tampon_212[MG_Pos_212];
         MG_Somme_212 := MG_Somme_212 + Force;
         MG_Cumul_212 := MG_Cumul_212 + Force;
         MG_Tampon_212[MG_Pos_212] := Force;
         IF (MG_Nb_212 < MG_N_212) THEN INC(MG_Nb_212);
         IF (MG_Pos_212 = MG_N_212) THEN
         BEGIN
            MG_Somme_212 := MG_Cumul_212;
            MG_Cumul_212 := 0;
         END;
         Ecrire_212(ForceLissee, MG_Somme_212 / MG_Nb_212);
      END;
   END;
Repetition := SUCC(Repetition);END;

IF (Transfert_Moteur = 1) THEN
BEGIN
  Transfert_Moteur := 0;
  Moteur := (Stim_31.GetValue('Moteur'));
END;
Inc(Transfert_Moteur);
{ Attente de (Force < 0.5) : non bloquante en simulation }
INC(Attente_32);
Atteint_32 := (TAB_DATA[1] < 0.5);
IF (Temps >= FinEssai_Duree_33) THEN REALTIME_LOOP_STATE := RLS_FINISH;

IF (index = Generation_Moteur) THEN BEGIN
   TAB_DATA[4] := Moteur;
   generation_Moteur := generation_Moteur+1;
END;

IF (index = Generation_Consigne) THEN BEGIN
   TAB_DATA[5] := Consigne;
   generation_Consigne := generation_Consigne+4;
END;

IF (index=generation_SNUM) THEN BEGIN
   TAB_DATA[8] := LED;
   TAB_DATA[9] := Declencheur;
   generation_SNUM := generation_SNUM+2;
END;

IF (nouveau_Compteur = 1) THEN BEGIN
   TAB_DATA[10] := Compteur;
END;

IF (nouveau_Moyennes = 1) THEN BEGIN
   TAB_DATA[12] := Moyennes[1];
   TAB_DATA[13] := Moyennes[2];
   TAB_DATA[14] := Moyennes[3];
END;

IF (nouveau_ForceLissee = 1) THEN BEGIN
   TAB_DATA[15] := ForceLissee;
END;

IF (nouveau_Repetition = 1) THEN BEGIN
   TAB_DATA[16] := Repetition;
END;

END;
 
PROCEDURE FINISH(VAR Index:integer;
                 VAR TAB_DATA:TTAB_DATA_PARAM;
                 VAR TAB_PARAM:TTAB_DATA_PARAM;
                 VAR REALTIME_LOOP_STATE: integer);
BEGIN
IF Stim_31 <> nil THEN Stim_31.FreeValues;
 
REALTIME_LOOP_STATE := RLS_STOPPED;
 
END;
 
EXPORTS INIT,EVENT,FINISH;
BEGIN
  DLLProc := @LibraryProc;
END.
