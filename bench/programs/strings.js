// String building with += and reading it back.
var s = "";
for (var i = 0; i < 200000; i++) s += String.fromCharCode(97 + i % 26);
var n = 0;
for (var j = 0; j < s.length; j += 1000) if (s.charAt(j) === "a") n++;
if (s.length !== 200000 || n !== 16) throw new Error("strings: " + s.length + " " + n);
print("CHECK OK strings");
