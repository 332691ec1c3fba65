#!/usr/bin/env bash
# Board expression language: a curve formula read at several x (negative bases included), the
# Chinese number texts and pictures of calculated texts, and how a bad formula is reported.
set -euo pipefail
BIN="$1/bin"
"$BIN/expression_demo" --x -2,-1,0,1.5,2 'x^2' '2*SIN(x)+x^2/3-1'
"$BIN/expression_demo" 'CHSNUM(100000001)' 'RMBNUM(10000)' 'RMBNUM(1005.5)' \
  "FORMATFLOAT('#,##0.00', 1234567.891)" "FORMATDATETIME('yyyy-mm-dd hh:nn', 45351.5)" \
  "IF(LENGTH('汉字') = 4, 'two GBK characters', 'other')"
"$BIN/expression_demo" '2*-3' || echo "expression: the bad formula was reported, as expected"
