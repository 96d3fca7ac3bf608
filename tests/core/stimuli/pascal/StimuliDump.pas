{ Prints what the simulation-side reader StimuliClass gives for one channel:
  FEG, duration, count, then every value of the channel read with GetValue. }
program StimuliDump;
{$MODE DELPHI}
uses SysUtils, StimuliClass;
var
  S: TStimuli;
  i, n: Integer;
begin
  try
    S := TStimuli.Create(ParamStr(1));
    n := StrToInt(ParamStr(3));
    WriteLn('FEG ', S.Feg);
    WriteLn('N ', S.Count);
    for i := 1 to n do
      WriteLn(FormatFloat('0.######', S.GetValue(ParamStr(2))));
    S.FreeValues;
  except
    on E: Exception do
    begin
      WriteLn('ERREUR ', E.Message);
      Halt(1);
    end;
  end;
end.
