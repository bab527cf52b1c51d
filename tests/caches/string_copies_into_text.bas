10 REM A string variable's text is pointed into the program itself: only the copies of its stores change the lines run
20 B$="ZZZZ":D$=STRING$(80,"Z")
30 L%=100:GOSUB 500:P%=F%+3:R%=!&6E AND &FFFF:?(R%+5)=4:?(R%+6)=(P%+2) AND 255:?(R%+7)=(P%+2) DIV 256
40 L%=110:GOSUB 500:Q%=F%+3:S%=!&72 AND &FFFF:?(S%+5)=70:?(S%+6)=(Q%+2) AND 255:?(S%+7)=(Q%+2) DIV 256
50 FOR I%=1 TO 6
60 GOSUB 100:PRINT A;" ";C
70 IF I%=1 THEN B$="9"
80 IF I%=2 THEN B$="87":D$=STRING$(10,"2+")
90 IF I%=3 THEN B$="6543":D$=STRING$(30,"3+")
95 IF I%=4 THEN D$="7"
96 NEXT I%
97 END
100 A=1234
110 C=1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1
120 RETURN
500 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L% OR ?F%=0:RETURN
