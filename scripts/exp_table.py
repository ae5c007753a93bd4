#!/usr/bin/env python3
# Prints the constants of src/model/expblock.cpp, worked out in 80-digit decimal arithmetic:
# 2^(j/128) for j = 0..127 as the nearest double and the double nearest to what it leaves,
# ln2/128 as a 31-bit head and a tail, and 128/ln2.
from decimal import Decimal, getcontext
import struct

getcontext().prec = 80


def bits(f):
    return '0x%016x' % struct.unpack('<Q', struct.pack('<d', f))[0]


ln2 = Decimal(2).ln()
entries = []
for j in range(128):
    v = (Decimal(j) / 128 * ln2).exp()
    head = float(v)
    entries += [bits(head), bits(float(v - Decimal(head)))]
step = ln2 / 128
head = struct.unpack('<d', struct.pack('<Q', struct.unpack('<Q', struct.pack('<d', float(step)))[0] & ~((1 << 21) - 1)))[0]
print('ln2/128 head', bits(head), 'tail', bits(float(step - Decimal(head))), '128/ln2', bits(float(128 / ln2)))
for i in range(0, len(entries), 4):
    print('    ' + ', '.join(entries[i:i + 4]) + ',')
