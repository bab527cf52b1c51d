10 REM Elements with several subscripts, numeric and string: nested, with an FN in a subscript, with too few or too many subscripts, and the program renaming the array in its own text
20 DIM G%(4,3),H%(4,3),R(2,2,2),A%(2):A%(1)=2
30 FOR I%=0 TO 4:FOR J%=0 TO 3:G%(I%,J%)=I%*10+J%:H%(I%,J%)=-I%:NEXT:NEXT
40 DEF FNt(N%)=N%+1
50 FOR K%=1 TO 3:S%=0:FOR I%=1 TO 3:FOR J%=1 TO 2
60 S%=S%+G%(I%-1,J%)+G%(I%+1,J%)*2-G%(I%,J%-1)+G%(A%(1),J%+1)+G%(G%(0,1),G%(0,K%-1))+G%(FNt(I%),J%)+R(K%-1,J%,I%-1)
70 NEXT:NEXT:PRINT S%:R(K%-1,1,1)=K%/3:NEXT
80 L%=210:GOSUB 900:P%=F%
90 ON ERROR PRINT "E";ERR;" ";ERL:GOTO 220
200 I%=0
210 X=G%(I%,1)*3:PRINT X
220 I%=I%+1:IF I%=2 THEN ?(P%+5)=ASC"H"
230 IF I%=3 THEN ?(P%+11)=ASC"3"
240 IF I%=4 THEN ?(P%+10)=ASC")"
250 IF I%<8 THEN 210
260 ON ERROR PRINT "F";ERR;" ";ERL:GOTO 280
270 X=G%(1,2,3)+1
280 ON ERROR PRINT "G";ERR;" ";ERL:GOTO 300
290 X=R(1,2)+1
300 ON ERROR PRINT "H";ERR;" ";ERL:GOTO 310
302 DIM S$(3),T$(2,2):S$(1)="ab":S$(2)="cd":T$(1,2)="xy"
304 FOR I%=0 TO 3:A$=S$(I%)+"-"+T$(1,2)+S$(I% MOD 3)+T$(I% MOD 2,2):PRINT A$;" ";LEN S$(I%);" ";S$(I%)<"c":S$(I%)=S$(I%)+"z":NEXT
306 B$=T$(1)+"x"
310 ON ERROR OFF
320 END
900 F%=PAGE:REPEAT F%=F%+?F%:UNTIL ?(F%+1)+256*?(F%+2)=L% OR ?F%=0:RETURN
