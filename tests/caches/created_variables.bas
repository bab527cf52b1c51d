10 REM Statements that create their variables are decoded once they exist; a name rewritten after that
20 FOR I%=1 TO 6
30 YA=I%*2:FOR QB=1 TO 2:NEXT QB:PRINT YA;" ";QB
40 IF I%=3 THEN P%=PAGE:REPEAT P%=P%+1:UNTIL ?P%=ASC"Y":?(P%+1)=ASC"C"
50 NEXT
60 PRINT YA;" ";YC
