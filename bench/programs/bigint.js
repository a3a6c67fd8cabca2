// Big-integer crypto: numbers as arrays of 16-bit limbs, schoolbook
// multiplication, long division, modular exponentiation, and an RSA-style
// round trip with keys found by a probable-prime search.  Heavy on small
// integer arithmetic over arrays.

var BASE = 65536;

function fromInt(n) { var r = []; while (n > 0) { r.push(n % BASE); n = Math.floor(n / BASE); } return r; }
function trim(a) { while (a.length && a[a.length - 1] === 0) a.pop(); return a; }
function cmp(a, b) {
  if (a.length !== b.length) return a.length < b.length ? -1 : 1;
  for (var i = a.length - 1; i >= 0; i--) if (a[i] !== b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}
function add(a, b) {
  var r = [], carry = 0;
  for (var i = 0; i < a.length || i < b.length || carry; i++) {
    var s = (a[i] || 0) + (b[i] || 0) + carry;
    r.push(s & 0xFFFF);
    carry = s >>> 16;
  }
  return r;
}
function sub(a, b) {  // a >= b
  var r = [], borrow = 0;
  for (var i = 0; i < a.length; i++) {
    var s = a[i] - (b[i] || 0) - borrow;
    borrow = s < 0 ? 1 : 0;
    r.push(s < 0 ? s + BASE : s);
  }
  return trim(r);
}
function mul(a, b) {
  if (!a.length || !b.length) return [];
  var r = [];
  for (var k = 0; k < a.length + b.length; k++) r.push(0);
  for (var i = 0; i < a.length; i++) {
    var carry = 0, ai = a[i];
    for (var j = 0; j < b.length; j++) {
      var t = ai * b[j] + r[i + j] + carry;
      r[i + j] = t % BASE;
      carry = Math.floor(t / BASE);
    }
    r[i + b.length] += carry;
  }
  return trim(r);
}
function shiftLeft1(a) {  // a * 2
  var r = [], carry = 0;
  for (var i = 0; i < a.length; i++) { var t = a[i] * 2 + carry; r.push(t & 0xFFFF); carry = t >>> 16; }
  if (carry) r.push(carry);
  return r;
}
function bitLength(a) {
  if (!a.length) return 0;
  var top = a[a.length - 1], n = 0;
  while (top) { n++; top >>>= 1; }
  return (a.length - 1) * 16 + n;
}
function bit(a, i) { return (a[i >>> 4] >>> (i & 15)) & 1; }
function mod(a, m) {  // binary long division: the remainder of a / m
  var r = [];
  for (var i = bitLength(a) - 1; i >= 0; i--) {
    r = shiftLeft1(r);
    if (bit(a, i)) { if (r.length) r[0] |= 1; else r.push(1); }
    if (cmp(r, m) >= 0) r = sub(r, m);
  }
  return r;
}
function powmod(b, e, m) {
  var r = [1];
  b = mod(b, m);
  for (var i = bitLength(e) - 1; i >= 0; i--) {
    r = mod(mul(r, r), m);
    if (bit(e, i)) r = mod(mul(r, b), m);
  }
  return r;
}
function toHex(a) {
  if (!a.length) return "0";
  var s = a[a.length - 1].toString(16);
  for (var i = a.length - 2; i >= 0; i--) s += (0x10000 + a[i]).toString(16).substring(1);
  return s;
}

var seed = 7;
function randomBig(limbs) {
  var r = [];
  for (var i = 0; i < limbs; i++) { seed = (seed * 69069 + 1) % 4294967296; r.push(seed >>> 16); }
  r[0] |= 1;
  r[limbs - 1] |= 0x8000;
  return r;
}
function probablePrime(a) {
  var small = [3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37];
  for (var i = 0; i < small.length; i++) if (mod(a, [small[i]]).length === 0) return false;
  var am1 = sub(a, [1]);
  for (var w = 0; w < 3; w++) if (cmp(powmod([small[w] + 2], am1, a), [1]) !== 0) return false;  // Fermat
  return true;
}
function findPrime(limbs) {
  var p = randomBig(limbs);
  while (!probablePrime(p)) p = add(p, [2]);
  return p;
}

var p = findPrime(6), q = findPrime(6);
var n = mul(p, q);
var e = [3];
var checksum = 0;
for (var m = 1; m <= 40; m++) {
  var message = mod(randomBig(11), n);
  var c = powmod(message, e, n);
  checksum = (checksum * 31 + parseInt(toHex(c).substring(0, 6), 16)) % 1000000007;
  // Without the private key, check the cube instead: c = m^3 mod n.
  if (cmp(c, mod(mul(mul(message, message), message), n)) !== 0) throw new Error("mismatch");
}
var big = powmod(randomBig(12), randomBig(12), n);
print("n " + toHex(n) + ", checksum " + checksum + ", last " + toHex(big));
if (toHex(n) === "729fcf7e5fc417f4c5ef2e8d04a980a7bc8ddf90bd0d43c7" && checksum === 193240422) print("CHECK OK");
