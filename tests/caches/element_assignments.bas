10 REM Decoded element assignments: several subscripts, string elements, and the dimensions, sizes, subscripts and names changed while they run
20 ON ERROR PRINT "error ";ERR;" at ";ERL:E%=E%+1:IF E%>7 THEN END ELSE ON E% GOTO 300,400,500,600,700,800,900
30 E%=0:DIM G%(4,3),S$(3),T$(2,2),X%(3),Y%(3),B%(5,5),R(2,2)
40 D%=(!&78 AND &FFFF)+5:REM the descriptor of G%(, the one name starting with G
100 FOR I%=0 TO 4:FOR J%=0 TO 3:G%(I%,J%)=I%*10+J%:NEXT:NEXT
110 FOR I%=0 TO 3:X%(I%)=I%+1:Y%(I%)=3-I%:B%(X%(I%),Y%(I%))=I%*7:R(I% MOD 3,1)=I%/3:NEXT
120 FOR I%=0 TO 3:S$(I%)=S$(I%)+CHR$(65+I%):T$(I% MOD 3,I% DIV 2)=S$(I%)+"!":NEXT
130 FOR I%=1 TO 3:G%( I% , 1 ) = -I%:G%(I%,2)=&6000+I%*4:G%(I%,2)!0=I%:S$(I%)=S$(I%-1)+S$(I%):NEXT
140 C%=0:FOR I%=0 TO 4:FOR J%=0 TO 3:C%=C%+G%(I%,J%):NEXT:NEXT:PRINT C%;" ";R(1,1);" ";R(0,1)
150 PRINT S$(0);" ";S$(3);" ";T$(1,1);" ";T$(0,0);" ";B%(2,2);" ";B%(4,0)
200 N%=2:FOR K%=1 TO 3:G%(FNd(K%),1)=K%:PRINT G%(K%,1);:NEXT:PRINT
210 N%=1:FOR K%=1 TO 2:G%(FNd(K%),K%)=5+K%:?D%=2:NEXT:?D%=1:PRINT G%(1,1)
300 ?D%=2:PRINT G%(1,1);" ";G%(2,2):FOR K%=0 TO 3:G%(K%,K%)=K%:IF K%=2 THEN ?(D%+3)=2
310 NEXT
400 ?(D%+3)=4:FOR K%=1 TO 3:G%(K%,0)=K%:IF K%=1 THEN L%=400:B%=ASC"0":GOSUB 1000:?P%=ASC"2"
410 NEXT:PRINT G%(1,0);" ";G%(2,2);" ";G%(3,2):G%(1,1,1)=0
500 J%=1:K%=2:FOR I%=1 TO 3:X%(J%)=X%(J%)+10:IF I%=1 THEN L%=500:B%=ASC"(":GOSUB 1000:?(P%+1)=ASC"K"
510 NEXT:PRINT X%(1);" ";X%(2):FOR K%=1 TO 2:X%(J%)=K%:IF K%=1 THEN ?((!&9A AND &FFFF)+5)=2
520 NEXT
600 FOR K%=0 TO 2:S$(K%)="s"+STR$(K%):IF K%=1 THEN ?((!&90 AND &FFFF)+2)=ASC"%"
610 NEXT
700 FOR K%=0 TO 2:T$(K%,1)=STR$(K%):NEXT:PRINT T$(2,1);T$(1,1):T$(1,1)=5
800 FOR K%=0 TO 3:Y%(K%)=K%:IF K%=2 THEN L%=800:B%=ASC"(":GOSUB 1000:?(P%+4)=ASC"+"
810 NEXT
900 PRINT Y%(0);" ";Y%(1);" ";Y%(2):FOR K%=1 TO 2:G%(4,3)=G%(4,3)+FNr:NEXT:PRINT G%(4,3);" ";G%(4,2):END
990 DEF FNd(V%):?D%=N%:=V%
995 DEF FNr:L%=900:B%=ASC"3":GOSUB 1000:?P%=ASC"2":=1
1000 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L% OR ?F%=0:P%=F%+2
1010 REPEAT P%=P%+1:UNTIL ?P%=B% OR ?P%=13:RETURN
