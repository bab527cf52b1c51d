10 REM Deep brackets, long prefix chains, many operators and text operands, and expressions the evaluator rejects, each run three times
20 ON ERROR PRINT "E";ERR;" ";ERL:GOTO 40
30 I%=0
40 I%=I%+1:IF I%>36 THEN END
50 ON (I%-1) MOD 12+1 GOTO 100,110,120,130,140,150,160,170,180,190,200,210
100 X=((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))):PRINT X:GOTO 40
110 X=--------------------------------------------------------------------------------2:PRINT X:GOTO 40
120 X=(1+(2*(3-FNa(4))):PRINT X:GOTO 40
130 X$="aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"+"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb":PRINT LEN X$:GOTO 40
140 X=1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16+17+18+19+20+21+22+23+24+25+26+27+28+29+30:PRINT X:GOTO 40
150 X=FNa(1)+FNa(2)+FNa(3)+FNa(4)+FNa(5)+FNa(6):PRINT X:GOTO 40
160 X=SIN(SIN(SIN(SIN(SIN(SIN(SIN(SIN(SIN(SIN(1)))))))))):PRINT X:GOTO 40
170 X=1<2<3:PRINT X:GOTO 40
180 X=1==2:PRINT X:GOTO 40
190 X="a"+1:PRINT X:GOTO 40
200 X=&:PRINT X:GOTO 40
210 X=ABS"a"+LEN 5:PRINT X:GOTO 40
1000 DEF FNa(A)=A*2
