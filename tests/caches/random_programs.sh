#!/usr/bin/env bash
# Generates small random programs (bash reseeds RANDOM in every subshell, so
# a seed fixes only a program's outline and each run makes new ones; a
# program that fails is printed whole) that do arithmetic on real, integer
# and string variables and arrays, slice strings, nest brackets, functions
# and FN calls, read elements of a
# two-dimensional array, assign elements of several subscripts and string
# elements (and poke those arrays' descriptors), jump with GOTO, GOSUB,
# ON ... GOTO/GOSUB and IF ... THEN ... ELSE, trace the lines entered,
# assign elements at a variable plus or minus a constant, loop with FOR/NEXT
# (lists of names too) and REPEAT/UNTIL, call a PROC and an FN with
# parameters and LOCALs (and a pair without arguments, and an FN of three
# numeric parameters whose body is its `=`), and poke their own text (digits,
# operators, brackets), line numbers (in the lines' headers and the
# line-number tokens of their jumps), variable records and the formal names
# of their definitions, by indirection and by machine code storing words;
# each is run with the caches on and off and compared (transcript and memory)
# by compare_caches.sh, then a line is typed into it and it is listed and run
# again.
#   random_programs.sh KVOBASIC [COUNT] [FIRST_SEED]
set -u
exe=$1; count=${2:-24}; seed=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
work=${KEEP_DIR:-$(mktemp -d)}; [ -z "${KEEP_DIR:-}" ] && trap 'rm -rf "$work"' EXIT

pick() { local a=("$@"); echo "${a[RANDOM % ${#a[@]}]}"; }
names=(A B AB ALPHA BETA Z9 A% B% C1% N% S$ T$)
num_names=(A B AB ALPHA BETA Z9 A% B% C1% N%)
# Operands nest (brackets, unary minus, functions, FN calls, indirection) to a depth.
operand() {
  local depth=${1:-0} n=5
  [ "$depth" -lt 2 ] && n=14
  case $((RANDOM % n)) in
    0) echo $((RANDOM % 100)) ;;
    1) echo "$(( RANDOM % 50 )).$(( RANDOM % 10 ))" ;;
    2) echo "M($((RANDOM % 6)))" ;;
    5) echo "($(expression $((depth + 1))))" ;;
    6) echo "-$(operand $((depth + 1)))" ;;
    7) echo "$(pick ABS INT SGN NOT)($(expression $((depth + 1))))" ;;
    8) echo "FNf($(expression $((depth + 1))))" ;;
    9) echo "&$(pick 1F A0 7FFF)" ;;
    10) echo "M(ABS($(operand $((depth + 1)))) MOD 6)" ;;
    11) echo "$(pick '?' '!')(PAGE+$((RANDOM % 100)))" ;;
    12) echo "W%(ABS($(operand $((depth + 1)))) MOD 4,$((RANDOM % 5)))" ;;
    13) echo "W%($((RANDOM % 4)),ABS($(expression $((depth + 1)))) MOD 5)+$(pick PI TOP COUNT 'W%(1,2)')" ;;
    *) pick "${num_names[@]}" ;;
  esac
}
expression() {
  local depth=${1:-0} e; e=$(operand "$depth")
  for _ in $(seq $((RANDOM % 3))); do e="$e$(pick + - '*' / ' AND ' ' OR ' ' DIV ' '<' '>=')$(operand "$depth")"; done
  echo "$e"
}
# One statement; line numbers of the program run from 100 to 100+10*(n-1).
statement() {
  local n=$1
  case $((RANDOM % 47)) in
    0|1|2) echo "$(pick "${num_names[@]}")=($(expression)) MOD 1000" ;;
    3) echo "M($((RANDOM % 6)))=$(expression)" ;;
    4) echo "S\$=S\$+\"$(pick x y z)\"+$(pick 'T$' '""' 'LEFT$(T$,1)'):IF LEN S\$>20 OR S\$$(pick '<' '>=' '=')\"x\" THEN S\$=\"\"" ;;
    5) echo "IF $(operand)>$(operand) THEN PRINT \"T\";$(operand) ELSE PRINT \"F\"" ;;
    6) echo "G%=G%+1:IF G%<40 THEN GOSUB $((100 + 10 * (RANDOM % n)))" ;;
    7) echo "H%=H%+1:IF H%<60 THEN GOTO $((100 + 10 * (RANDOM % n)))" ;;
    8) echo "P%=PAGE+$((RANDOM % 200)):IF ?P%>=48 AND ?P%<=57 THEN ?P%=48+$((RANDOM % 10))" ;;
    9) echo "R%=LOMEM+$((RANDOM % 60)):IF ?R%>=65 AND ?R%<=90 THEN ?R%=$(pick 65 66 90)" ;;
    10) echo "PRINT $(expression);\" \";T\$;S\$" ;;
    11) echo "T\$=STR\$($(operand)):PRINT T\$" ;;
    12) echo "P%=PAGE+$((RANDOM % 300)):IF ?P%=43 OR ?P%=45 THEN ?P%=88-?P%" ;;
    13) echo "PROCq($(operand),T\$)" ;;
    14) echo "$(pick "${num_names[@]}")=FNr($(operand),$(expression)) MOD 1000" ;;
    # The definitions are the program's last lines: A and B swap there.
    15) echo "P%=TOP-$((1 + RANDOM % 70)):IF ?P%=65 OR ?P%=66 THEN ?P%=131-?P%" ;;
    16) echo "PROCq(FNr($(operand),B%),S\$+T\$)" ;;
    17) echo "U\$=MID\$(S\$+T\$,$((RANDOM % 5)),$((RANDOM % 4)))+STRING\$($((RANDOM % 4)),T\$):PRINT LEFT\$(U\$,2);RIGHT\$(S\$,1);INSTR(S\$+T\$,\"$(pick x y t)\")" ;;
    18) echo "PRINT $(operand),STR\$($(operand)*$(operand));VAL(T\$+\"$((RANDOM % 10))\")" ;;
    19) echo "FOR $(pick F FF F%)=$((RANDOM % 20)) TO $((RANDOM % 20)) STEP $(pick 1 2 -1):M($((RANDOM % 6)))=M($((RANDOM % 6)))+1:NEXT" ;;
    20) echo "FOR I%=1 TO $((RANDOM % 4)):FOR J=I% TO 3:$(pick "${num_names[@]}")=I%*J:NEXT $(pick J "J,I%" I%)" ;;
    21) echo "Q%=0:REPEAT Q%=Q%+1:M(Q% MOD 6)=$(expression):UNTIL Q%>=$((RANDOM % 4))" ;;
    22) echo "IF $(operand)<$(operand) THEN $(pick "${num_names[@]}")=$(expression) ELSE $(pick "${num_names[@]}")=$(expression)" ;;
    23) echo "IF $(expression) THEN K%=K%+1:IF K%<30 THEN $((100 + 10 * (RANDOM % n))) ELSE PRINT \"K\";K%" ;;
    24) echo "P%=PAGE+$((RANDOM % 300)):IF ?P%=&8D THEN ?(P%+2)=(?(P%+2) AND &70) OR $(pick 64 74 84 94 104 114)" ;;
    25) echo "P%=PAGE+$((RANDOM % 300)):IF ?P%=42 OR ?P%=47 THEN ?P%=89-?P%" ;;
    26) echo "P%=PAGE+$((RANDOM % 300)):IF ?P%=40 OR ?P%=41 THEN ?P%=81-?P%" ;;
    # Writes of the bytes already there, a word at a time at any place.
    27) echo "P%=PAGE+$((RANDOM % 200)):P%!0=P%!0" ;;
    28) echo "P%=TOP-$((1 + RANDOM % 70)):?P%=?P%:P%!1=P%!1" ;;
    # Now and then the last line's CR overwritten: the typed line finds a bad program.
    29) echo "IF G%+H%>$((40 + RANDOM % 40)) THEN ?(TOP-4)=32" ;;
    # Machine code storing a word over a record's name and the byte before
    # it (only the second byte changed), or over a digit of the text and the
    # byte after it (only the first changed).
    30) echo "R%=LOMEM+$((9 + RANDOM % 60)):IF ?R%>=65 AND ?R%<=90 THEN PROCw(R%-1,?(R%-1)+256*$(pick 65 66 90))" ;;
    31) echo "P%=PAGE+$((RANDOM % 300)):IF ?P%>=48 AND ?P%<=57 THEN PROCw(P%,48+$((RANDOM % 10))+256*?(P%+1))" ;;
    # Calls without arguments, their frames written whole.
    32) echo "PROCz:$(pick "${num_names[@]}")=FNz+$(operand)" ;;
    # Elements of several subscripts and string elements; W%( and V$( are
    # the only names starting with W and V, so their descriptors are found
    # from the list heads, and their dimension counts and sizes poked.
    33) echo "W%($((RANDOM % 4)),ABS($(operand)) MOD 5)=($(expression)) MOD 1000:Y%=$((RANDOM % 4)):V\$(Y%)=RIGHT\$(V\$(Y%)+$(pick '"v"' 'T$' 'STR$(W%(Y%,1))'),8)" ;;
    34) echo "FOR Y%=0 TO $((RANDOM % 4)):W%(Y%,$((RANDOM % 5)))=W%(Y%,$((RANDOM % 5)))+Y%:V\$(Y% MOD 4)=V\$(3-Y%)+\"w\":PRINT W%(Y%,1);V\$(Y%):NEXT" ;;
    35) echo "D%=(!&98 AND &FFFF)+5:IF ?D%=2 THEN ?D%=$(pick 1 2 3) ELSE ?D%=2:?(D%+$(pick 1 3))=$(pick 2 4 5)" ;;
    # ON with lists of lines, NEXT with a list of names, REPEAT with a colon after it.
    36) echo "H%=H%+1:IF H%<60 THEN ON H% MOD 3+1 GOTO $((100 + 10 * (RANDOM % n))),$((100 + 10 * (RANDOM % n))) , $((100 + 10 * (RANDOM % n))) ELSE PRINT \"on\";H%" ;;
    37) echo "G%=G%+1:IF G%<40 THEN ON G% MOD 4 GOSUB $((100 + 10 * (RANDOM % n))),$((100 + 10 * (RANDOM % n)))" ;;
    38) echo "FOR I%=1 TO 2:FOR J%=1 TO 2:FOR K=1 TO $((RANDOM % 3)):M(K)=M(K)+I%*J%:NEXT K,J%,I%" ;;
    39) echo "Q%=0:REPEAT:Q%=Q%+1:UNTIL Q%>=$((RANDOM % 4))" ;;
    # Numeric argument lists of integer and real formals, a body that is its
    # `=`, spaces before the commas and the `)`.
    40) echo "$(pick "${num_names[@]}")=FNt($(operand),$(expression) ,$(operand) ) MOD 1000" ;;
    41) echo "PRINT FNt(FNt($(operand),1,2),$(operand),FNf($(operand)))" ;;
    # A line's number changed in its header, which the statements before it
    # cross when they fall through; TRACE prints the numbers of the lines
    # entered.
    42) echo "P%=PAGE:FOR I%=1 TO $((1 + RANDOM % 6)):P%=P%+?P%:NEXT:IF ?P%<>0 THEN ?(P%+1)=?(P%+1) EOR $(pick 1 2 3)" ;;
    43) echo "TRACE $(pick ON OFF 120 150)" ;;
    # Elements assigned at a variable plus or minus a constant (their
    # operators swapped by the pokes of + and - above), out of range too.
    44) echo "FOR Y%=0 TO $((RANDOM % 4)):M(Y%+1)=M(Y%)+$(operand):W%(Y%,1)=M(Y% + $((RANDOM % 3)))+W%(Y%,0):NEXT" ;;
    45) echo "Y%=$((RANDOM % 7)):M(Y%-1)=$(operand):PRINT M(Y%-1)" ;;
    # Elements whose subscripts are chains, alone and joined by an
    # operator, of one and two subscripts, out of range too.
    46) echo "Y%=$((RANDOM % 7)):PRINT M(Y%-1)$(pick '>' '+' '<=' '*') M(Y%+$((RANDOM % 2)));W%(Y% MOD 4,Y%-2)$(pick '<>0' '+1' '*2');M(Y% DIV 2+1)" ;;
  esac
}

fail=0
for ((i = 0; i < count; ++i)); do
  RANDOM=$((seed + i))
  prog=$work/random$((seed + i)).bas
  lines=$((6 + RANDOM % 10))
  {
    echo "10 DIM C% 8,M(5),W%(3,4),V\$(3):A=1:B=2:AB=3:ALPHA=4:BETA=5:Z9=6:A%=7:B%=8:C1%=9:N%=10:S\$=\"s\":T\$=\"t\":G%=0:H%=0:K%=0"
    echo "15 FOR I%=0 TO 3:FOR J%=0 TO 4:W%(I%,J%)=I%*5-J%:NEXT:NEXT"
    echo "20 ON ERROR PRINT \"E\";ERR;\" \";ERL:END"
    for ((l = 0; l < lines; ++l)); do
      echo "$((100 + 10 * l)) $(statement "$lines"):$(statement "$lines")"
    done
    echo "$((100 + 10 * lines)) PRINT \"end\":END"
    echo "$((110 + 10 * lines)) RETURN"
    echo "$((114 + 10 * lines)) DEF PROCz:LOCAL Z9:Z9=FNz+1:PRINT \"z\";Z9:ENDPROC"
    echo "$((116 + 10 * lines)) DEF FNz=G%*2"
    echo "$((120 + 10 * lines)) DEF FNf(Q)=Q*2-1+G%"
    echo "$((130 + 10 * lines)) DEF PROCq(A,S\$):LOCAL B,T\$:B=A*2:T\$=S\$+\"q\":PRINT \"q\";A;S\$;B:ENDPROC"
    echo "$((140 + 10 * lines)) DEF FNr(B%,AB):LOCAL A:A=B%+AB:=A MOD 1000"
    echo "$((145 + 10 * lines)) DEF FNt(A%,B,C%)=(A%*3+B-C%) MOD 1000"
    echo "$((150 + 10 * lines)) DEF PROCw(W%,V%):?C%=&C7:C%?1=6:C%!2=W%+V%*65536:C%?6=&CB:CALL C%:ENDPROC"
    # A line typed after a run that may have written into the program,
    # then the program listed and run again.
    echo "RUN"
    # Half the time a line's CR is overwritten first, by a command that
    # makes no variables (so that nothing else moves the caches on).
    ((RANDOM % 2)) && echo "P%=PAGE:FOR I%=1 TO $((1 + RANDOM % 8)):P%=P%+?P%:NEXT:?(P%-1)=32"
    echo "$((5 + RANDOM % 200)) PRINT \"typed\""
    echo "LIST"
  } > "$prog"
  if ! "$here/compare_caches.sh" "$exe" "$prog"; then
    echo "--- program (seed $((seed + i))):"; cat "$prog"; fail=1
  fi
done
exit $fail
