10 REM String literals with doubled quotes, and the program rewriting one of their quotes while it runs
20 L%=60:GOSUB 900:P%=F%
30 ON ERROR PRINT "E";ERR;" ";ERL:GOTO 80
40 I%=0
50 I%=I%+1
60 A$="a""b""":B$="""":C$=A$+"x""y"+B$:PRINT A$;" ";B$;" ";C$;" ";LEN C$;" ";A$="a""b"""
70 IF I%=2 THEN ?(P%+8)=ASC"q"
80 IF I%=4 THEN ?(P%+8)=34:?(P%+7)=ASC"z"
90 IF I%<6 THEN 50
100 END
900 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L% OR ?F%=0:RETURN
