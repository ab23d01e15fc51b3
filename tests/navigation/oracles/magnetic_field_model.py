# Writes the World Magnetic Model 2005 in the form GeographicLib's
# MagneticField reads (NAME.wmm and NAME.wmm.cof), from a .cof coefficient
# file, so that the magnetic variation tests compare against an independent
# implementation. Usage: magnetic_field_model.py COF_FILE OUT_DIR
import os
import struct
import sys

DEGREE = 12


def main():
    cof, out = sys.argv[1], sys.argv[2]
    coefficients = {}
    with open(cof) as f:
        lines = f.read().splitlines()
    for line in lines[1:]:
        fields = line.split()
        if len(fields) != 6:
            break
        coefficients[(int(fields[0]), int(fields[1]))] = [float(v) for v in fields[2:]]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, 'wmm2005.wmm'), 'w') as f:
        f.write('\n'.join([
            'WMMF-1', 'Name wmm2005', 'Radius 6371200', 'NumModels 1', 'Epoch 2005',
            'DeltaEpoch 5', 'MinTime 2005', 'MaxTime 2010', 'MinHeight -10000',
            'MaxHeight 600000', 'Normalization schmidt', 'ID WMM2005A']) + '\n')

    def value(n, m, column):
        return coefficients.get((n, m), [0.0, 0.0, 0.0, 0.0])[column] if n > 0 else 0.0

    with open(os.path.join(out, 'wmm2005.wmm.cof'), 'wb') as f:
        f.write(b'WMM2005A')
        # The main field (g, h), then its yearly change; each set in
        # column-major order, g for m = 0 .. 12, then h for m = 1 .. 12.
        for g_column, h_column in ((0, 1), (2, 3)):
            f.write(struct.pack('<ii', DEGREE, DEGREE))
            for m in range(DEGREE + 1):
                for n in range(m, DEGREE + 1):
                    f.write(struct.pack('<d', value(n, m, g_column)))
            for m in range(1, DEGREE + 1):
                for n in range(m, DEGREE + 1):
                    f.write(struct.pack('<d', value(n, m, h_column)))


if __name__ == '__main__':
    main()
