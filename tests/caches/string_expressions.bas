10 REM String expressions: literals, variables, concatenation, comparison, LEN and ASC, string functions and FN results from the text; the program rewrites a literal and an operator
20 A$="ab":B$=""
30 L%=100:GOSUB 900:E%=F%
40 FOR I%=1 TO 7
100 C$=A$+"-"+B$+"!"
110 B$=B$+CHR$(64+I%)+FNs(I% MOD 3)
120 PRINT C$;" ";LEN(A$+B$)*2+ASC B$;" ";(B$>A$)+(C$<="ab-")*2+(LEFT$(B$,2)=MID$("AqB",1,2));" ";FNs(2)+B$=FNs(2)+B$
130 IF I%=3 THEN ?(E%+10)=ASC"="
140 IF I%=5 THEN ?(E%+17)=ASC"?"
150 NEXT I%
160 ON ERROR PRINT "E";ERR;" ";ERL:END
170 D$=STRING$(200,"d")
180 REPEAT D$=D$+"x"+A$:PRINT LEN D$;:UNTIL FALSE
900 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L% OR ?F%=0:RETURN
1000 DEF FNs(N)=STRING$(N,"q")
