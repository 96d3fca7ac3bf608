{ StimuliClass : lecture des fichiers stimuli (.dat) par les bibliotheques de
  simulation de Pexaro (construites par Free Pascal en mode Delphi, symbole SIMUL).

  Disposition du fichier (petit-boutiste, sans remplissage) :
    FEG      : entier signe 32 bits (Hz)
    Duree    : reel double (ms)
    N        : entier signe 32 bits, nombre de stimuli
    N en-tetes : nom (octets, page de code 8 bits) + #13#10 + pas D (entier 32 bits)
    N blocs  : M reels doubles, M = Trunc((FEG / D) * Duree / 1000) + 1

  Contrat fixe par le code genere :
    Stim := TStimuli.Create('chemin.dat');   charge le fichier
    x := Stim.GetValue('Canal');             valeur du pas courant de ce canal
    Stim.FreeValues;                         libere les valeurs
  Chaque appel de GetValue pour un canal rend l'echantillon suivant de ce canal
  (le code genere l'appelle une fois par periode d'echantillonnage du canal) ;
  apres le dernier echantillon la derniere valeur est tenue. Un canal absent du
  fichier, ou des valeurs liberees, donnent 0.
  Le fichier est verifie avant toute allocation : un fichier tronque, d'un autre
  nombre de canaux ou dont l'en-tete annonce plus que sa taille est refuse par
  une exception au message en francais. }
unit StimuliClass;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

interface

uses
  SysUtils, Classes;

type
  TStimulusValues = array of Double;

  TStimulus = class
  public
    Name: AnsiString;
    Frequency: Double;
    Values: TStimulusValues;
    Position: Integer;
  end;

  TStimuli = class
  private
    FItems: TList;
    FDuration: Double;
    FFeg: Integer;
    procedure Clear;
    procedure LoadFromFile(const FileName: string);
    function Find(const Name: AnsiString): TStimulus;
  public
    constructor Create(const FileName: string);
    destructor Destroy; override;
    function GetValue(const Name: AnsiString): Double;
    procedure FreeValues;
    function Count: Integer;
    function Item(Index: Integer): TStimulus;
    property Duration: Double read FDuration;
    property Feg: Integer read FFeg;
  end;

implementation

const
  MaxSamples = 50000000;

constructor TStimuli.Create(const FileName: string);
begin
  inherited Create;
  FItems := TList.Create;
  FDuration := 0;
  FFeg := 0;
  if FileName <> '' then
    LoadFromFile(FileName);
end;

destructor TStimuli.Destroy;
begin
  Clear;
  FItems.Free;
  inherited Destroy;
end;

procedure TStimuli.Clear;
var
  i: Integer;
begin
  for i := 0 to FItems.Count - 1 do
    TStimulus(FItems[i]).Free;
  FItems.Clear;
end;

procedure TStimuli.LoadFromFile(const FileName: string);
var
  Stream: TFileStream;
  Size, Remaining, Needed: Int64;
  N, D, k, j: Integer;
  B: Byte;
  Name: AnsiString;
  S: TStimulus;
  Count: Double;
  Loaded: TList;

  procedure Fail(const Why: string);
  begin
    raise Exception.Create('Le fichier stimuli "' + FileName + '" n''est pas lisible : ' + Why);
  end;

  procedure ReadExact(var Buffer; Bytes: Integer);
  begin
    if Stream.Read(Buffer, Bytes) <> Bytes then
      Fail('il est tronque.');
  end;

begin
  if not FileExists(FileName) then
    raise Exception.Create('Le fichier stimuli "' + FileName + '" n''existe pas.');
  Loaded := TList.Create;
  Stream := TFileStream.Create(FileName, fmOpenRead or fmShareDenyWrite);
  try
    try
      Size := Stream.Size;
      if Size < 16 then
        Fail('il est tronque.');
      ReadExact(FFeg, 4);
      ReadExact(FDuration, 8);
      ReadExact(N, 4);
      if FFeg <= 0 then
        Fail('sa FEG n''est pas positive.');
      if (FDuration < 0) or (FDuration <> FDuration) or (FDuration > 1.0E15) then
        Fail('sa duree n''est pas un nombre positif.');
      if (N < 0) or (Int64(N) * 14 > Size - 16) then
        Fail('il annonce plus de stimuli que sa taille ne peut en contenir.');
      for k := 1 to N do
      begin
        Name := '';
        repeat
          ReadExact(B, 1);
          if (B = 10) and (Length(Name) > 0) and (Name[Length(Name)] = #13) then
            Break;
          Name := Name + AnsiChar(B);
        until False;
        SetLength(Name, Length(Name) - 1);
        ReadExact(D, 4);
        if D <= 0 then
          Fail('le pas d''echantillonnage d''un canal n''est pas positif.');
        S := TStimulus.Create;
        S.Name := Name;
        S.Frequency := FFeg / D;
        S.Position := 0;
        Loaded.Add(S);
      end;
      Remaining := Size - Stream.Position;
      Needed := 0;
      for k := 0 to Loaded.Count - 1 do
      begin
        S := TStimulus(Loaded[k]);
        Count := Int(S.Frequency * FDuration / 1000) + 1;
        if (Count > MaxSamples) or (Needed + Count * 8 > Remaining) then
          Fail('ses en-tetes annoncent plus d''echantillons que le fichier n''en contient.');
        Needed := Needed + Trunc(Count) * 8;
      end;
      if Needed <> Remaining then
        Fail('sa taille ne correspond pas a ses en-tetes (autre nombre de canaux ?).');
      for k := 0 to Loaded.Count - 1 do
      begin
        S := TStimulus(Loaded[k]);
        SetLength(S.Values, Trunc(Int(S.Frequency * FDuration / 1000) + 1));
        for j := 0 to High(S.Values) do
          ReadExact(S.Values[j], 8);
      end;
      for k := 0 to Loaded.Count - 1 do
        FItems.Add(Loaded[k]);
      Loaded.Clear;
    except
      for k := 0 to Loaded.Count - 1 do
        TStimulus(Loaded[k]).Free;
      Loaded.Clear;
      raise;
    end;
  finally
    Stream.Free;
    Loaded.Free;
  end;
end;

function TStimuli.Find(const Name: AnsiString): TStimulus;
var
  i: Integer;
begin
  Result := nil;
  for i := FItems.Count - 1 downto 0 do
    if TStimulus(FItems[i]).Name = Name then
    begin
      Result := TStimulus(FItems[i]);
      Exit;
    end;
end;

function TStimuli.GetValue(const Name: AnsiString): Double;
var
  S: TStimulus;
begin
  Result := 0;
  S := Find(Name);
  if (S = nil) or (Length(S.Values) = 0) then
    Exit;
  if S.Position < Length(S.Values) then
  begin
    Result := S.Values[S.Position];
    Inc(S.Position);
  end
  else
    Result := S.Values[High(S.Values)];
end;

procedure TStimuli.FreeValues;
var
  i: Integer;
begin
  for i := 0 to FItems.Count - 1 do
  begin
    SetLength(TStimulus(FItems[i]).Values, 0);
    TStimulus(FItems[i]).Position := 0;
  end;
end;

function TStimuli.Count: Integer;
begin
  Result := FItems.Count;
end;

function TStimuli.Item(Index: Integer): TStimulus;
begin
  Result := TStimulus(FItems[Index]);
end;

end.
