10 REM Statements that lead straight to their successors, with the text between them, the successor and a jump target rewritten while they run
15 REM (two quiet rounds between rewrites, so that the links are made and used in between)
20 ON ERROR PRINT "error ";ERR;" at ";ERL:GOTO 300
100 FOR N%=1 TO 21:A%=N%:B%=A%+A%:  C%=B%+1:PRINT A%;" ";B%;" ";C%:Q%=0
105 IF N%=15 THEN L%=100:GOSUB 900:REPEAT P%=P%+1:UNTIL ?P%=ASC"*":?(P%+5)=ASC"X"
110 D%=N%:IF N%=19 THEN PROCpoke(150,ASC"N",1,ASC"Z")
111 IF N% MOD 2=0 THEN GOTO 140
120 PRINT "at 120 ";D%
130 IF N%=3 THEN PROCpoke(100,ASC":",4,32)
131 IF N%=5 THEN PROCpoke(100,ASC"+",1,ASC"*")
132 IF N%=7 THEN PROCpoke(100,ASC"C",1,ASC"A")
133 IF N%=9 THEN PROCpoke(110,ASC"D",1,ASC"E")
134 IF N%=11 THEN PROCpoke(111,&8D,1,-150)
140 PRINT "at 140 ";D%;" ";E%
150 NEXT N%
160 PRINT "done"
170 END
300 PRINT "handled ";XA%:END
800 DEF PROCpoke(L%,C%,K%,V%):LOCAL F%,P%
810 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L% OR ?F%=0:P%=F%+2
820 REPEAT P%=P%+1:IF ?P%=C% THEN K%=K%-1
830 UNTIL K%=0 OR ?P%=13
840 IF V%<0 THEN PROCtok(P%,-V%) ELSE ?P%=V%
850 ENDPROC
860 DEF PROCtok(T%,V%):?(T%+1)=(((V% AND &C0) DIV 4) OR ((V% DIV 256 AND &C0) DIV 16)) EOR &54
870 ?(T%+2)=(V% AND 63) OR 64:?(T%+3)=(V% DIV 256 AND 63) OR 64:ENDPROC
900 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L% OR ?F%=0:P%=F%+2:RETURN
