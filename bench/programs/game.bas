100 REM Game-like loop: sprites in arrays moved by a PROC, bounced off the walls, hits found by an FN
110 N%=120000
120 E%=20
130 DIM X%(E%),Y%(E%),DX%(E%),DY%(E%),B%(39,24)
140 S%=11: SC%=0: H$=""
150 FOR I%=1 TO E%: PROCrnd: X%(I%)=1+S% MOD 38: PROCrnd: Y%(I%)=1+S% MOD 23: DX%(I%)=1-2*(I% AND 1): DY%(I%)=1-(I% MOD 3): NEXT I%
160 FOR F%=1 TO N%
170 FOR I%=1 TO E%
180 PROCmove(I%)
190 IF FNhit(X%(I%),Y%(I%)) THEN SC%=SC%+I%: B%(X%(I%),Y%(I%))=0 ELSE B%(X%(I%),Y%(I%))=I%
200 NEXT I%
210 IF F% MOD 50=0 THEN H$=LEFT$(STR$(SC%)+" "+H$,30)
220 NEXT F%
230 PRINT "GAME ";SC%;" ";LEN(H$)
240 END
250 DEF PROCrnd: S%=(S%*75+74) MOD 65537: ENDPROC
260 DEF PROCmove(J%)
270 LOCAL U%,V%
280 U%=X%(J%)+DX%(J%): V%=Y%(J%)+DY%(J%)
290 IF U%<1 OR U%>38 THEN DX%(J%)=-DX%(J%): U%=X%(J%)
300 IF V%<1 OR V%>23 THEN DY%(J%)=-DY%(J%): V%=Y%(J%)
310 X%(J%)=U%: Y%(J%)=V%
320 ENDPROC
330 DEF FNhit(P%,Q%)=B%(P%,Q%)<>0
