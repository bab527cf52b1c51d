100 REM Insertion sort and bubble sort of integer arrays filled by a linear congruential generator
110 N%=300
120 M%=200
130 DIM A%(M%),B%(M%)
140 S%=1: C%=0
150 FOR R%=1 TO N%
160 FOR I%=1 TO M%: S%=(S%*75+74) MOD 65537: A%(I%)=S% MOD 1000: B%(I%)=A%(I%): NEXT I%
170 FOR I%=2 TO M%
180 V%=A%(I%): J%=I%-1
190 IF A%(J%)<=V% THEN 220
200 A%(J%+1)=A%(J%): J%=J%-1
210 IF J%>0 THEN 190
220 A%(J%+1)=V%
230 NEXT I%
240 FOR I%=M% TO 2 STEP -1
250 FOR J%=1 TO I%-1
260 IF B%(J%)>B%(J%+1) THEN T%=B%(J%): B%(J%)=B%(J%+1): B%(J%+1)=T%
270 NEXT J%
280 NEXT I%
290 FOR I%=1 TO M% STEP 7: C%=(C%+A%(I%)*I%+B%(I%)) MOD 1000003: NEXT I%
300 NEXT R%
310 PRINT "SORT ";C%
320 END
