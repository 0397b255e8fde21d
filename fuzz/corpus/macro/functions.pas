function Twice(s: String): String; BEGIN Result := s + s END;
VAR t : String; BEGIN t := Twice(Line); IF Pos('-', t) > 0 THEN CopyLine := False ELSE Line := UpperCase(t); END.