10 REM Statements that end at a line's CR, linked to the first statement of the next line across its header, which is rewritten as they run (TRACE on, then limited, the line number and first byte changed, a line made the end marker); an ELSE met after a THEN part, made a colon; a PRINT reached by such a link (a statement run from its text) made a REM, another's first byte made a colon
20 ON ERROR PRINT "error ";ERR;" at ";ERL:END
30 N%=0:C%=0:D%=0:E%=0
40 N%=N%+1
50 A%=N%*2
60   :  
70 B%=A%+1
75 PRINT:PRINT "y";
80 IF N%=5 THEN TRACE ON
90 IF N%=6 THEN L%=70:GOSUB 900:?(F%+1)=72
100 IF N%=7 THEN TRACE 75
110 IF N%=8 THEN L%=72:GOSUB 900:?(F%+3)=ASC"C"
120 IF N%=9 THEN TRACE OFF ELSE IF N%=10 THEN PRINT "ten"
130 IF N%=12 THEN L%=60:GOSUB 900:?(F%+3)=ASC":"
135 IF N% AND 1 THEN D%=D%+1 ELSE D%=D%+2:E%=E%+1
137 IF N%=13 THEN L%=135:GOSUB 900:REPEAT F%=F%+1:UNTIL ?F%=&8B:?F%=ASC":"
138 IF N%=14 THEN L%=140:GOSUB 900:?(F%+3)=&F4
139 IF N%=10 THEN L%=75:GOSUB 900:?(F%+3)=ASC":"
140 PRINT N%;" ";A%;" ";B%;" ";C%;" ";D%;" ";E%
150 IF N%<16 THEN 40
160 L%=140:GOSUB 900:?F%=0
170 GOTO 40
900 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L% OR ?F%=0:RETURN
