5 REM A statement run from its text, reached by a link across a line end, whose first byte a statement run every time (so decoded before) makes a colon
10 P%=PAGE:REPEAT P%=P%+?P%:UNTIL ?(P%+1)=30:?(TOP-1)=?(TOP-1)
15 DIM B% 4
20 FOR I%=1 TO 6
25 A%=I%
30 PRINT:PRINT "p";I%;
40 Q%=B%-(I%=3)*(P%+3-B%):R%=ASC":"
45 ?Q%=R%
50 NEXT
