{ pexaLib : unite d'execution des bibliotheques de simulation de Pexaro
  (construites par Free Pascal en mode Delphi, symbole SIMUL).

  Le poste de travail appelle INIT, EVENT et FINISH depuis un processus a part
  qui exporte la fonction C "pexaro_simulation_error" ; cette unite s'y
  raccroche a son initialisation. Une exception que le code des fonctions
  laisse echapper lui est alors remise avec son message, et le poste de travail
  reprend la main dans le pas en cours (messages "Erreur dans le segment ...").
  Sans ce point d'entree (bibliotheque chargee par un autre programme), le
  traitement par defaut de Free Pascal reste en place.

  DLLProc : la procedure de sortie que le code genere installe quand la
  sequence type contient des stimuli ; elle est appelee avec Reason = 0 quand la
  bibliotheque est dechargee, pour liberer les stimuli. }
unit pexaLib;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

interface

uses
  SysUtils, dl;

type
  TPexaDLLProc = procedure(Reason: Integer);

var
  DLLProc: TPexaDLLProc = nil;

implementation

type
  TPexaErreurHote = procedure(Message: PAnsiChar); cdecl;

var
  ErreurHote: TPexaErreurHote = nil;

procedure RemettreAuPoste(Obj: TObject; Addr: CodePointer; FrameCount: Longint; Frame: PCodePointer);
var
  Texte: AnsiString;
begin
  if Obj is Exception then
    Texte := Exception(Obj).Message
  else if Obj <> nil then
    Texte := Obj.ClassName
  else
    Texte := 'erreur inconnue';
  { Ne revient pas : le poste de travail reprend la main dans le pas en cours. }
  ErreurHote(PAnsiChar(Texte));
end;

initialization
  ErreurHote := TPexaErreurHote(dlsym(nil, 'pexaro_simulation_error'));
  if Assigned(ErreurHote) then
    ExceptProc := @RemettreAuPoste;

finalization
  if Assigned(DLLProc) then
    DLLProc(0);
end.
