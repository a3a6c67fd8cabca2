// One object and one heap string, each held in 75000 places (beyond every count a record keeps
// in itself); the host's empty-heap check at the end finds everything released.
var shared = { tag: 'shared' };
var text = 'a heap string made at run time: ' + 0.5;
var outer = [];

for (var i = 0; i < 600; i++) {
  var inner = [];
  for (var j = 0; j < 250; j++) {
    inner[j] = (j % 2 === 0) ? shared : text;
  }
  outer[i] = inner;
}

gc ();

var objects = 0, strings = 0;
for (var i = 0; i < outer.length; i++) {
  for (var j = 0; j < outer[i].length; j++) {
    if (outer[i][j] === shared) {
      objects++;
    } else if (outer[i][j] === text) {
      strings++;
    }
  }
}
assert (objects === 75000 && strings === 75000);
assert (outer[599][248].tag === 'shared');

outer = null;
inner = null;
gc ();
assert (shared.tag === 'shared');
