// Property access: reads and writes of named and indexed properties.
var p = { x: 1, y: 2, z: 3, w: 4 }, a = [], s = 0;
for (var i = 0; i < 1000; i++) a[i] = i;
for (var r = 0; r < 2000; r++) {
  for (var j = 0; j < 1000; j++) s += a[j];
  p.x = p.y + p.z; p.w = p.x - p.y; s += p.w;
}
if (s !== 999006000) throw new Error("properties: " + s);
print("CHECK OK properties");
