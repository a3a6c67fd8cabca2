// Parser: generates the text of a small expression language, then tokenises,
// parses into trees and evaluates it, many times over.  Heavy on string
// scanning (charCodeAt, substring), short-lived token and node objects, and
// recursion.

function Lexer(text) { this.text = text; this.pos = 0; this.tok = null; this.next(); }
Lexer.prototype.next = function () {
  var t = this.text, n = t.length, p = this.pos, c;
  while (p < n && ((c = t.charCodeAt(p)) === 32 || c === 10)) p++;
  if (p >= n) { this.pos = p; this.tok = { kind: "end", text: "" }; return; }
  var start = p;
  c = t.charCodeAt(p);
  if (c >= 48 && c <= 57) {
    while (p < n && (c = t.charCodeAt(p)) >= 48 && c <= 57) p++;
    this.tok = { kind: "num", text: t.substring(start, p), value: parseInt(t.substring(start, p), 10) };
  } else if ((c >= 97 && c <= 122) || c === 95) {
    while (p < n && (((c = t.charCodeAt(p)) >= 97 && c <= 122) || c === 95 || (c >= 48 && c <= 57))) p++;
    var word = t.substring(start, p);
    this.tok = { kind: word === "let" || word === "in" || word === "if" || word === "then" || word === "else" ? word : "name", text: word };
  } else {
    p++;
    this.tok = { kind: t.charAt(start), text: t.charAt(start) };
  }
  this.pos = p;
};
Lexer.prototype.expect = function (kind) {
  if (this.tok.kind !== kind) throw new SyntaxError("expected " + kind + " at " + this.pos + ", saw " + this.tok.text);
  var tok = this.tok;
  this.next();
  return tok;
};

var PRECEDENCE = { "<": 1, "+": 2, "-": 2, "*": 3, "%": 3 };

function parseExpr(lx) {
  if (lx.tok.kind === "let") {
    lx.next();
    var name = lx.expect("name").text;
    lx.expect("=");
    var value = parseExpr(lx);
    lx.expect("in");
    return { op: "let", name: name, value: value, body: parseExpr(lx) };
  }
  if (lx.tok.kind === "if") {
    lx.next();
    var test = parseExpr(lx);
    lx.expect("then");
    var yes = parseExpr(lx);
    lx.expect("else");
    return { op: "if", test: test, yes: yes, no: parseExpr(lx) };
  }
  return parseBinary(lx, 1);
}

function parseBinary(lx, min) {
  var left = parseAtom(lx);
  for (;;) {
    var prec = PRECEDENCE[lx.tok.kind];
    if (prec === undefined || prec < min) return left;
    var op = lx.tok.kind;
    lx.next();
    left = { op: op, left: left, right: parseBinary(lx, prec + 1) };
  }
}

function parseAtom(lx) {
  var tok = lx.tok;
  if (tok.kind === "num") { lx.next(); return { op: "num", value: tok.value }; }
  if (tok.kind === "name") { lx.next(); return { op: "var", name: tok.text }; }
  if (tok.kind === "let" || tok.kind === "if") return parseExpr(lx);
  lx.expect("(");
  var e = parseExpr(lx);
  lx.expect(")");
  return e;
}

function evaluate(node, env) {
  switch (node.op) {
    case "num": return node.value;
    case "var":
      for (var e = env; e !== null; e = e.up) if (e.name === node.name) return e.value;
      throw new ReferenceError(node.name);
    case "let": return evaluate(node.body, { name: node.name, value: evaluate(node.value, env), up: env });
    case "if": return evaluate(node.test, env) ? evaluate(node.yes, env) : evaluate(node.no, env);
    case "+": return (evaluate(node.left, env) + evaluate(node.right, env)) % 1000003;
    case "-": return evaluate(node.left, env) - evaluate(node.right, env);
    case "*": return (evaluate(node.left, env) * evaluate(node.right, env)) % 1000003;
    case "%": var r = evaluate(node.right, env); return r === 0 ? 0 : evaluate(node.left, env) % r;
    case "<": return evaluate(node.left, env) < evaluate(node.right, env) ? 1 : 0;
  }
  throw new Error("bad node " + node.op);
}

// A deterministic generator of program text.
var seed = 12345;
function random(n) { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; }
function generate(depth, names) {
  var k = depth <= 0 ? random(2) : random(7);
  if (k === 0 || names.length === 0) return String(random(1000));
  if (k === 1) return names[random(names.length)];
  if (k === 2) {
    var name = "v" + names.length;
    return "let " + name + " = " + generate(depth - 1, names) + " in\n" + generate(depth - 1, names.concat([name]));
  }
  if (k === 3) return "if " + generate(depth - 1, names) + " < " + generate(depth - 1, names) + " then " +
    generate(depth - 1, names) + " else " + generate(depth - 1, names);
  var ops = ["+", "-", "*", "%"];
  return "(" + generate(depth - 1, names) + " " + ops[random(4)] + " " + generate(depth - 1, names) + ")";
}

var sources = [];
for (var i = 0; i < 40; i++) sources.push("let x = " + i + " in " + generate(9, ["x"]));
var chars = 0, total = 0;
for (var round = 0; round < 12; round++) {
  for (var j = 0; j < sources.length; j++) {
    var lx = new Lexer(sources[j]);
    var tree = parseExpr(lx);
    lx.expect("end");
    chars += sources[j].length;
    total = (total + evaluate(tree, null)) % 1000000007;
  }
}
print("characters " + chars + ", result " + total);
if (chars === 894672 && total === 1274076) print("CHECK OK");
