// QR Code (Model 2) encoder for the e-invoice payload: one byte-mode segment,
// a fixed error-correction level, the smallest version that fits and the mask
// with the lowest penalty. No ECI, no other modes: the signed tokens we draw
// are plain ASCII and any reader handles byte mode.

export type QrEcc = "L" | "M" | "Q" | "H";

/** The row of a level in the two block tables. */
export const QR_ECC_ORDINAL: Readonly<Record<QrEcc, number>> = { L: 0, M: 1, Q: 2, H: 3 };

/** The two-bit level indicator written in the format information. */
export const QR_FORMAT_BITS: Readonly<Record<QrEcc, number>> = { L: 1, M: 0, Q: 3, H: 2 };

// Error-correction codewords per block, by level (L, M, Q, H) and version; entry 0 is never read.
export const QR_ECC_CODEWORDS_PER_BLOCK: ReadonlyArray<ReadonlyArray<number>> = [
  [-1, 7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28, 28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30],
  [-1, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26, 26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28],
  [-1, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30, 28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30],
  [-1, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28, 30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30],
];

// Number of error-correction blocks, by level and version; entry 0 is never read.
export const QR_NUM_ECC_BLOCKS: ReadonlyArray<ReadonlyArray<number>> = [
  [-1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8, 8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25],
  [-1, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16, 17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49],
  [-1, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20, 23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68],
  [-1, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25, 25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81],
];

const PENALTY_N1 = 3;
const PENALTY_N2 = 3;
const PENALTY_N3 = 40;
const PENALTY_N4 = 10;

/** Whether bit i of x is set. */
export function qrBit(x: number, i: number): boolean {
  return ((x >>> i) & 1) !== 0;
}

/** Appends the low `length` bits of `value` to `bits`, most significant first. */
export function pushBits(bits: number[], value: number, length: number): void {
  for (let i = length - 1; i >= 0; i--) bits.push((value >>> i) & 1);
}

/**
 * UTF-8 of a text, code unit by code unit: a high and a low surrogate in turn
 * make one four-byte character; any other unit, an unpaired surrogate
 * included, is written as the UTF-8 form of its own value (U+D800 gives
 * ED A0 80, where TextEncoder would give the replacement character).
 */
export function toUtf8Bytes(text: string): number[] {
  const out: number[] = [];
  for (let i = 0; i < text.length; i++) {
    let c = text.charCodeAt(i);
    if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
      const low = text.charCodeAt(i + 1);
      if (low >= 0xdc00 && low <= 0xdfff) {
        c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
        i++;
      }
    }
    if (c < 0x80) out.push(c);
    else if (c < 0x800) out.push(0xc0 | (c >>> 6), 0x80 | (c & 0x3f));
    else if (c < 0x10000) out.push(0xe0 | (c >>> 12), 0x80 | ((c >>> 6) & 0x3f), 0x80 | (c & 0x3f));
    else out.push(0xf0 | (c >>> 18), 0x80 | ((c >>> 12) & 0x3f), 0x80 | ((c >>> 6) & 0x3f), 0x80 | (c & 0x3f));
  }
  return out;
}

/** Product of two field elements of GF(2^8) reduced by x^8 + x^4 + x^3 + x^2 + 1 (0x11D). */
export function gfMultiply(x: number, y: number): number {
  let z = 0;
  for (let i = 7; i >= 0; i--) {
    z = (z << 1) ^ ((z >>> 7) * 0x11d);
    z ^= ((y >>> i) & 1) * x;
  }
  return z & 0xff;
}

/**
 * The Reed-Solomon generator polynomial of a degree, as its coefficients from
 * the highest power down, the leading 1 left out: the product of (x - 2^i)
 * for i from 0 to degree - 1.
 */
export function rsDivisor(degree: number): number[] {
  if (degree < 1 || degree > 255) throw new RangeError("Reed-Solomon degree out of range");
  const result = new Array<number>(degree).fill(0);
  result[degree - 1] = 1;
  let root = 1;
  for (let i = 0; i < degree; i++) {
    for (let j = 0; j < degree; j++) {
      result[j] = gfMultiply(result[j], root);
      if (j + 1 < degree) result[j] ^= result[j + 1];
    }
    root = gfMultiply(root, 0x02);
  }
  return result;
}

/** The error-correction codewords of a data block: the remainder of its division by the divisor. */
export function rsRemainder(data: ReadonlyArray<number>, divisor: ReadonlyArray<number>): number[] {
  const n = divisor.length;
  const result = new Array<number>(n).fill(0);
  for (const b of data) {
    const factor = b ^ result[0];
    for (let i = 0; i + 1 < n; i++) result[i] = result[i + 1] ^ gfMultiply(divisor[i], factor);
    result[n - 1] = gfMultiply(divisor[n - 1], factor);
  }
  return result;
}

/** Modules of a version left for data and error correction, remainder bits included. */
export function qrRawDataModules(version: number): number {
  if (!Number.isInteger(version) || version < 1 || version > 40) throw new RangeError("Version out of range");
  let result = (16 * version + 128) * version + 64;
  if (version >= 2) {
    const numAlign = Math.floor(version / 7) + 2;
    result -= (25 * numAlign - 10) * numAlign - 55;
    if (version >= 7) result -= 36;
  }
  return result;
}

/** Data codewords (8 bits each) of a version at a level, error correction and remainder bits left out. */
export function qrDataCodewords(version: number, ecc: QrEcc): number {
  const row = QR_ECC_ORDINAL[ecc];
  return (
    Math.floor(qrRawDataModules(version) / 8) - QR_ECC_CODEWORDS_PER_BLOCK[row][version] * QR_NUM_ECC_BLOCKS[row][version]
  );
}

// Rows built by push stay packed arrays, which the engine reads faster than
// the holey ones `new Array(n).fill()` gives; the penalty scoring reads every
// module sixteen times per mask.
function grid(size: number): boolean[][] {
  const rows: boolean[][] = [];
  for (let y = 0; y < size; y++) {
    const row: boolean[] = [];
    for (let x = 0; x < size; x++) row.push(false);
    rows.push(row);
  }
  return rows;
}

/** One finished symbol. `modules[y][x]` is the module in row y and column x; true is dark. */
export class QrMatrix {
  readonly version: number;
  readonly ecc: QrEcc;
  readonly size: number;
  /** The mask in use, 0 to 7. */
  readonly mask: number;
  readonly modules: boolean[][];
  readonly isFunction: boolean[][];

  /**
   * Builds the symbol of a version and level from exactly that version's data
   * codewords; `mask` 0 to 7 forces a mask, -1 lets the lowest penalty choose.
   */
  constructor(version: number, ecc: QrEcc, dataCodewords: ReadonlyArray<number>, mask = -1) {
    if (!Number.isInteger(version) || version < 1 || version > 40) throw new RangeError("Version out of range");
    if (!(ecc in QR_ECC_ORDINAL)) throw new RangeError("Unknown error-correction level");
    if (!Number.isInteger(mask) || mask < -1 || mask > 7) throw new RangeError("Mask out of range");
    if (dataCodewords.length !== qrDataCodewords(version, ecc)) throw new RangeError("Wrong number of data codewords");
    this.version = version;
    this.ecc = ecc;
    this.size = version * 4 + 17;
    this.modules = grid(this.size);
    this.isFunction = grid(this.size);

    this.drawFunctionPatterns();
    this.drawCodewords(this.addEccAndInterleave(dataCodewords));

    if (mask === -1) {
      let best = Infinity;
      for (let candidate = 0; candidate < 8; candidate++) {
        this.applyMask(candidate);
        this.drawFormatBits(candidate);
        const penalty = this.getPenaltyScore();
        // Strictly lower only: on a tie the lower mask number stays.
        if (penalty < best) {
          mask = candidate;
          best = penalty;
        }
        this.applyMask(candidate);
      }
    }
    this.mask = mask;
    this.applyMask(mask);
    this.drawFormatBits(mask);
  }

  /** The module at column x and row y; false outside the symbol. */
  getModule(x: number, y: number): boolean {
    return x >= 0 && x < this.size && y >= 0 && y < this.size && this.modules[y][x];
  }

  /** Timing, finder and alignment patterns, the format areas and the version information. */
  drawFunctionPatterns(): void {
    const size = this.size;
    for (let i = 0; i < size; i++) {
      this.setFunctionModule(6, i, i % 2 === 0);
      this.setFunctionModule(i, 6, i % 2 === 0);
    }
    this.drawFinderPattern(3, 3);
    this.drawFinderPattern(size - 4, 3);
    this.drawFinderPattern(3, size - 4);

    const positions = this.getAlignmentPatternPositions();
    const n = positions.length;
    for (let i = 0; i < n; i++) {
      for (let j = 0; j < n; j++) {
        // The three corners that a finder already occupies.
        if ((i === 0 && j === 0) || (i === 0 && j === n - 1) || (i === n - 1 && j === 0)) continue;
        this.drawAlignmentPattern(positions[i], positions[j]);
      }
    }
    // Reserves the format areas; the real bits follow once the mask is known.
    this.drawFormatBits(0);
    this.drawVersion();
  }

  /** Both copies of the format information for a mask, and the always-dark module. */
  drawFormatBits(mask: number): void {
    const data = (QR_FORMAT_BITS[this.ecc] << 3) | mask;
    let rem = data;
    for (let i = 0; i < 10; i++) rem = (rem << 1) ^ ((rem >>> 9) * 0x537);
    const bits = ((data << 10) | rem) ^ 0x5412;
    const size = this.size;

    // Around the top-left finder.
    for (let i = 0; i <= 5; i++) this.setFunctionModule(8, i, qrBit(bits, i));
    this.setFunctionModule(8, 7, qrBit(bits, 6));
    this.setFunctionModule(8, 8, qrBit(bits, 7));
    this.setFunctionModule(7, 8, qrBit(bits, 8));
    for (let i = 9; i < 15; i++) this.setFunctionModule(14 - i, 8, qrBit(bits, i));

    // Beside the top-right and bottom-left finders.
    for (let i = 0; i < 8; i++) this.setFunctionModule(size - 1 - i, 8, qrBit(bits, i));
    for (let i = 8; i < 15; i++) this.setFunctionModule(8, size - 15 + i, qrBit(bits, i));
    this.setFunctionModule(8, size - 8, true);
  }

  /** The two 6 × 3 version areas, from version 7 on. */
  drawVersion(): void {
    if (this.version < 7) return;
    let rem = this.version;
    for (let i = 0; i < 12; i++) rem = (rem << 1) ^ ((rem >>> 11) * 0x1f25);
    const bits = (this.version << 12) | rem;
    for (let i = 0; i < 18; i++) {
      const dark = qrBit(bits, i);
      const a = this.size - 11 + (i % 3);
      const b = Math.floor(i / 3);
      this.setFunctionModule(a, b, dark);
      this.setFunctionModule(b, a, dark);
    }
  }

  /** A finder pattern with its separator, centred at (x, y); parts outside the symbol are left out. */
  drawFinderPattern(x: number, y: number): void {
    for (let dy = -4; dy <= 4; dy++) {
      for (let dx = -4; dx <= 4; dx++) {
        const xx = x + dx;
        const yy = y + dy;
        if (xx < 0 || xx >= this.size || yy < 0 || yy >= this.size) continue;
        const distance = Math.max(Math.abs(dx), Math.abs(dy));
        this.setFunctionModule(xx, yy, distance !== 2 && distance !== 4);
      }
    }
  }

  /** A 5 × 5 alignment pattern centred at (x, y). */
  drawAlignmentPattern(x: number, y: number): void {
    for (let dy = -2; dy <= 2; dy++) {
      for (let dx = -2; dx <= 2; dx++) {
        this.setFunctionModule(x + dx, y + dy, Math.max(Math.abs(dx), Math.abs(dy)) !== 1);
      }
    }
  }

  setFunctionModule(x: number, y: number, dark: boolean): void {
    this.modules[y][x] = dark;
    this.isFunction[y][x] = true;
  }

  /** Splits the data into blocks, adds each block's error correction and interleaves them. */
  addEccAndInterleave(data: ReadonlyArray<number>): number[] {
    const row = QR_ECC_ORDINAL[this.ecc];
    const numBlocks = QR_NUM_ECC_BLOCKS[row][this.version];
    const blockEccLen = QR_ECC_CODEWORDS_PER_BLOCK[row][this.version];
    const rawCodewords = Math.floor(qrRawDataModules(this.version) / 8);
    const numShortBlocks = numBlocks - (rawCodewords % numBlocks);
    const shortBlockLen = Math.floor(rawCodewords / numBlocks);
    const shortDataLen = shortBlockLen - blockEccLen;

    const divisor = rsDivisor(blockEccLen);
    const blocks: number[][] = [];
    for (let i = 0, k = 0; i < numBlocks; i++) {
      const length = shortDataLen + (i < numShortBlocks ? 0 : 1);
      const block = data.slice(k, k + length);
      k += length;
      const ecc = rsRemainder(block, divisor);
      // A short block gets a placeholder so that all blocks line up; it is skipped below.
      if (i < numShortBlocks) block.push(0);
      blocks.push(block.concat(ecc));
    }

    const result: number[] = [];
    for (let i = 0; i < blocks[0].length; i++) {
      for (let j = 0; j < numBlocks; j++) {
        if (i !== shortDataLen || j >= numShortBlocks) result.push(blocks[j][i]);
      }
    }
    return result;
  }

  /** Places the codeword bits in the two-column zigzag from the bottom-right corner. */
  drawCodewords(data: ReadonlyArray<number>): void {
    const size = this.size;
    const totalBits = data.length * 8;
    let i = 0;
    for (let right = size - 1; right >= 1; right -= 2) {
      if (right === 6) right = 5; // the vertical timing column
      const upward = ((right + 1) & 2) === 0;
      for (let vert = 0; vert < size; vert++) {
        const y = upward ? size - 1 - vert : vert;
        for (let j = 0; j < 2; j++) {
          const x = right - j;
          if (this.isFunction[y][x]) continue;
          // Remainder bits past the last codeword stay light.
          if (i < totalBits) {
            this.modules[y][x] = qrBit(data[i >>> 3], 7 - (i & 7));
            i++;
          }
        }
      }
    }
  }

  /** Inverts the data modules that the mask selects; applying the same mask again undoes it. */
  applyMask(mask: number): void {
    if (!Number.isInteger(mask) || mask < 0 || mask > 7) throw new RangeError("Mask out of range");
    const size = this.size;
    // Each condition walks only the columns it selects where it can: the
    // masks are applied sixteen times while a mask is chosen.
    for (let y = 0; y < size; y++) {
      const row = this.modules[y];
      const fixed = this.isFunction[y];
      switch (mask) {
        case 0: // (x + y) mod 2 = 0
          for (let x = y & 1; x < size; x += 2) if (!fixed[x]) row[x] = !row[x];
          break;
        case 1: // y mod 2 = 0
          if ((y & 1) === 0) for (let x = 0; x < size; x++) if (!fixed[x]) row[x] = !row[x];
          break;
        case 2: // x mod 3 = 0
          for (let x = 0; x < size; x += 3) if (!fixed[x]) row[x] = !row[x];
          break;
        case 3: // (x + y) mod 3 = 0
          for (let x = (3 - (y % 3)) % 3; x < size; x += 3) if (!fixed[x]) row[x] = !row[x];
          break;
        case 4: // (floor(x / 3) + floor(y / 2)) mod 2 = 0
          for (let x = 0; x < size; x++) if (((((x / 3) | 0) + (y >> 1)) & 1) === 0) if (!fixed[x]) row[x] = !row[x];
          break;
        case 5: // (x y) mod 2 + (x y) mod 3 = 0
          for (let x = 0; x < size; x++) if (((x * y) & 1) + ((x * y) % 3) === 0) if (!fixed[x]) row[x] = !row[x];
          break;
        case 6: // ((x y) mod 2 + (x y) mod 3) mod 2 = 0
          for (let x = 0; x < size; x++) if (((((x * y) & 1) + ((x * y) % 3)) & 1) === 0) if (!fixed[x]) row[x] = !row[x];
          break;
        default: // ((x + y) mod 2 + (x y) mod 3) mod 2 = 0
          for (let x = 0; x < size; x++) if (((((x + y) & 1) + ((x * y) % 3)) & 1) === 0) if (!fixed[x]) row[x] = !row[x];
          break;
      }
    }
  }

  /** The four penalty rules: runs of five or more, 2 × 2 blocks, finder-like patterns, dark balance. */
  getPenaltyScore(): number {
    const size = this.size;
    // One flat copy of the modules, 1 for dark: the rules below read each
    // module several times, and a byte array reads several times faster than
    // nested arrays of booleans (it decides how fast a symbol is built).
    const cells = new Uint8Array(size * size);
    let dark = 0;
    for (let y = 0; y < size; y++) {
      const row = this.modules[y];
      for (let x = 0; x < size; x++) {
        if (row[x]) {
          cells[y * size + x] = 1;
          dark++;
        }
      }
    }

    let result = 0;
    const history = new Int32Array(7);
    // Rows (stride 1 along a line, size between lines), then columns (the other way round).
    for (let pass = 0; pass < 2; pass++) {
      const along = pass === 0 ? 1 : size;
      const across = pass === 0 ? size : 1;
      for (let line = 0; line < size; line++) {
        let runDark = false;
        let run = 0;
        history.fill(0);
        for (let i = 0, at = line * across; i < size; i++, at += along) {
          const isDark = cells[at] === 1;
          if (isDark === runDark) {
            run++;
            if (run === 5) result += PENALTY_N1;
            else if (run > 5) result++;
          } else {
            this.finderPenaltyAddHistory(run, history);
            if (!runDark) result += this.finderPenaltyCountPatterns(history) * PENALTY_N3;
            runDark = isDark;
            run = 1;
          }
        }
        result += this.finderPenaltyTerminateAndCount(runDark, run, history) * PENALTY_N3;
      }
    }

    for (let y = 0; y < size - 1; y++) {
      for (let x = 0, at = y * size; x < size - 1; x++, at++) {
        const c = cells[at];
        if (c === cells[at + 1] && c === cells[at + size] && c === cells[at + size + 1]) result += PENALTY_N2;
      }
    }

    const total = size * size;
    // The smallest k with |dark share - 50 %| <= 5 k %.
    const k = Math.ceil(Math.abs(dark * 20 - total * 10) / total) - 1;
    result += k * PENALTY_N4;
    return result;
  }

  /** Centre positions of the alignment patterns on each axis, ascending; none for version 1. */
  getAlignmentPatternPositions(): number[] {
    if (this.version === 1) return [];
    const numAlign = Math.floor(this.version / 7) + 2;
    const step = this.version === 32 ? 26 : Math.ceil((this.version * 4 + 4) / (numAlign * 2 - 2)) * 2;
    const result = [6];
    for (let pos = this.size - 7; result.length < numAlign; pos -= step) result.splice(1, 0, pos);
    return result;
  }

  /**
   * Finder-like patterns ending at the newest light run of a run history
   * (newest first): dark-light-dark-light-dark in 1:1:3:1:1 with four light
   * modules on one side and at least one on the other; 0, 1 or 2.
   */
  finderPenaltyCountPatterns(history: ArrayLike<number>): number {
    const n = history[1];
    const core = n > 0 && history[2] === n && history[3] === n * 3 && history[4] === n && history[5] === n;
    return (core && history[0] >= n * 4 && history[6] >= n ? 1 : 0) + (core && history[6] >= n * 4 && history[0] >= n ? 1 : 0);
  }

  /** Closes a row or column: the outside of the symbol counts as light. */
  finderPenaltyTerminateAndCount(runDark: boolean, run: number, history: Int32Array | number[]): number {
    if (runDark) {
      this.finderPenaltyAddHistory(run, history);
      run = 0;
    }
    run += this.size;
    this.finderPenaltyAddHistory(run, history);
    return this.finderPenaltyCountPatterns(history);
  }

  /** Pushes a finished run to the front of the history; the first run of a line gains the light outside. */
  finderPenaltyAddHistory(run: number, history: Int32Array | number[]): void {
    if (history[0] === 0) run += this.size;
    history[6] = history[5];
    history[5] = history[4];
    history[4] = history[3];
    history[3] = history[2];
    history[2] = history[1];
    history[1] = history[0];
    history[0] = run;
  }
}

/**
 * The symbol of a text at a level in byte mode, in the smallest version that
 * holds it, or null when none does (beyond 2,331 bytes of UTF-8 at M). The
 * level is never raised to fill spare room.
 */
export function encodeQr(text: string, ecc: QrEcc = "M"): QrMatrix | null {
  const bytes = toUtf8Bytes(text);
  for (let version = 1; version <= 40; version++) {
    const codewords = byteModeCodewords(bytes, version, ecc);
    if (codewords) return new QrMatrix(version, ecc, codewords, -1);
  }
  return null;
}

/**
 * The data codewords of one byte-mode segment at a version and level, padded
 * to the version's capacity; null when the bytes do not fit.
 */
export function byteModeCodewords(bytes: ReadonlyArray<number>, version: number, ecc: QrEcc): number[] | null {
  const capacity = qrDataCodewords(version, ecc) * 8;
  const countBits = version <= 9 ? 8 : 16;
  if (bytes.length >= 1 << countBits) return null;
  if (4 + countBits + 8 * bytes.length > capacity) return null;

  const bits: number[] = [];
  pushBits(bits, 0b0100, 4);
  pushBits(bits, bytes.length, countBits);
  for (const b of bytes) pushBits(bits, b, 8);
  pushBits(bits, 0, Math.min(4, capacity - bits.length));
  pushBits(bits, 0, (8 - (bits.length % 8)) % 8);
  for (let pad = 0xec; bits.length < capacity; pad ^= 0xec ^ 0x11) pushBits(bits, pad, 8);

  const codewords = new Array<number>(bits.length >>> 3).fill(0);
  for (let i = 0; i < bits.length; i++) codewords[i >>> 3] |= bits[i] << (7 - (i & 7));
  return codewords;
}

/** The SVG path data of a symbol: one unit square per dark module in row order, 2 modules in from the edge. */
export function qrPathData(qr: QrMatrix): string {
  const parts: string[] = [];
  for (let y = 0; y < qr.size; y++) {
    const row = qr.modules[y];
    for (let x = 0; x < qr.size; x++) {
      if (row[x]) parts.push(`M${x + 2},${y + 2}h1v1h-1z`);
    }
  }
  return parts.join("");
}
