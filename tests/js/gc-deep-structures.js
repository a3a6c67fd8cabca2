// Long chains of objects, of closures and of arrays survive collections intact, and go
// once nothing holds them.

/* A linked list built newest first, and one built by appending. */
var head = null;
for (var i = 0; i < 20000; i++)
{
  head = { next: head, value: i };
}
var first = { value: 0, next: null }, tail = first;
for (i = 1; i < 20000; i++)
{
  tail = tail.next = { value: i, next: null };
}
gc ();

var count = 0, wrong = -1;
for (var node = head; node !== null; node = node.next)
{
  if (node.value !== 19999 - count && wrong < 0)
  {
    wrong = count;
  }
  count++;
}
check ("prepended list: length", count, 20000);
check ("prepended list: first wrong node", wrong, -1);

count = 0;
wrong = -1;
for (node = first; node !== null; node = node.next)
{
  if (node.value !== count && wrong < 0)
  {
    wrong = count;
  }
  count++;
}
check ("appended list: length", count, 20000);
check ("appended list: first wrong node", wrong, -1);

/* Nested closures, each holding the one before in its scope. */
function nest (n)
{
  var f = function (k) { return k === 0 ? "innermost" : "too deep"; };
  for (var i = 0; i < n; i++)
  {
    f = (function (g, i) { return function (k) { return k === 0 ? i : g (k - 1); }; }) (f, i);
  }
  return f;
}
var closures = nest (5000);
gc ();
check ("closures: outermost", closures (0), 4999);
check ("closures: ten in", closures (10), 4989);
check ("closures: a hundred in", closures (100), 4899);

/* Arrays of arrays, each wider than anything marking keeps waiting. */
var grid = [];
for (i = 0; i < 10; i++)
{
  var row = [];
  for (var j = 0; j < 2000; j++)
  {
    row.push ({ at: i * 2000 + j });
  }
  grid.push (row);
}
gc ();
var sum = 0;
for (i = 0; i < grid.length; i++)
{
  for (j = 0; j < grid[i].length; j++)
  {
    sum += grid[i][j].at % 7;
  }
}
check ("grid: sum", sum, 59997);

head = first = tail = node = closures = grid = row = null;
gc ();
finish ();
