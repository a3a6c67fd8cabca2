// Objects and arrays with many properties: creation, lookup and deletion in every order keep
// the names, their order and their values, also across collections between the steps.

/* The names of o as for-in and Object.keys report them, as one text each. */
function names_of (o)
{
  var seen = [];
  for (var k in o)
  {
    seen.push (k);
  }
  return [ seen.join (), Object.keys (o).join () ];
}

/* o must hold exactly the model's names, in the model's order, each valued by its entry. */
function check_against (name, o, model, values)
{
  var both = names_of (o);
  check (name + ": for-in order", both[0], model.join ());
  check (name + ": keys order", both[1], model.join ());
  for (var i = 0; i < model.length; i++)
  {
    if (o[model[i]] !== values[model[i]])
    {
      check (name + ": value of " + model[i], o[model[i]], values[model[i]]);
      return;
    }
  }
}

/* Delete orders over n names; each gives the positions to delete, in order. */
var orders = [
  [ "oldest first", function (n) { var r = []; for (var i = 0; i < n; i++) r.push (i); return r; } ],
  [ "newest first", function (n) { var r = []; for (var i = n - 1; i >= 0; i--) r.push (i); return r; } ],
  [ "every third", function (n) { var r = []; for (var i = 0; i < n; i += 3) r.push (i); return r; } ],
  [ "both of each pair but the last", function (n) { var r = []; for (var i = 0; i + 2 < n; i++) r.push (i); return r; } ],
  [ "scattered", function (n) { var r = []; for (var i = 0; i < n; i++) r.push ((i * 7919) % n); return r; } ],
];

[ 20, 40, 300, 3000 ].forEach (function (n)
{
  orders.forEach (function (order)
  {
    var label = n + " names, " + order[0];
    var o = {}, model = [], values = {};
    for (var i = 0; i < n; i++)
    {
      o["k" + i] = values["k" + i] = i * 3;
      model.push ("k" + i);
    }
    check_against (label + ", created", o, model, values);

    var gone = {};
    var positions = order[1] (n);
    for (var j = 0; j < positions.length; j++)
    {
      check (label + ": delete k" + positions[j], delete o["k" + positions[j]], true);
      gone["k" + positions[j]] = true;
      if (j === (positions.length >> 1))
      {
        gc (); /* half way: a collection sees the half-emptied list */
      }
    }

    var left = [];
    for (i = 0; i < model.length; i++)
    {
      if (!gone[model[i]])
      {
        left.push (model[i]);
      }
      else if (model[i] in o)
      {
        check (label + ": " + model[i] + " still there", true, false);
      }
    }
    check_against (label + ", deleted", o, left, values);

    /* Names made again come last; fresh ones after them. */
    for (j = 0; j < positions.length; j += 2)
    {
      o["k" + positions[j]] = values["k" + positions[j]] = -positions[j];
      left.push ("k" + positions[j]);
    }
    o.fresh = values.fresh = "fresh";
    left.push ("fresh");
    gc ();
    check_against (label + ", made again", o, left, values);
  });
});

/* A queue kept in the names of one object: new names at one end, deletions at the other. */
(function ()
{
  var o = {}, head = 0, tail = 0;
  for (; tail < 50; tail++)
  {
    o["q" + tail] = tail;
  }
  for (var step = 0; step < 20000; step++)
  {
    delete o["q" + head++];
    o["q" + tail] = tail;
    tail++;
    if (step % 5000 === 0)
    {
      gc ();
    }
  }
  var model = [], values = {};
  for (var i = head; i < tail; i++)
  {
    model.push ("q" + i);
    values["q" + i] = i;
  }
  check_against ("queue in names", o, model, values);
  check ("queue: an old name", "q0" in o, false);
}) ();

/* Arrays shrink by a few elements (looked up one by one) or by many (one walk); a
 * non-configurable element stops the shrinking above it either way. */
var shrinks = [
  /* elements, fixed element or -1, new length, length reached, strict mode throws */
  [ 2000, -1, 1999, 1999, false ],
  [ 2000, -1, 1990, 1990, false ],
  [ 2000, -1, 10, 10, false ],
  [ 2000, 1995, 1990, 1996, true ],
  [ 2000, 1999, 1998, 2000, true ],
  [ 2000, 500, 10, 501, true ],
  [ 2000, 5, 1000, 1000, false ],
  [ 30, 20, 0, 21, true ],
];

shrinks.forEach (function (c)
{
  var label = "shrink " + c[0] + " to " + c[2] + " with " + c[1] + " fixed";
  [ false, true ].forEach (function (strict)
  {
    var a = [];
    for (var i = 0; i < c[0]; i++)
    {
      a[i] = i;
    }
    if (c[1] >= 0)
    {
      Object.defineProperty (a, c[1], { value: "fixed", configurable: false, writable: true, enumerable: true });
    }
    var threw = false;
    if (strict)
    {
      threw = error_name (function () { "use strict"; a.length = c[2]; }) === "TypeError";
    }
    else
    {
      a.length = c[2];
    }
    check (label + (strict ? " (strict)" : "") + ": length", a.length, c[3]);
    check (label + (strict ? " (strict)" : "") + ": threw", threw, strict && c[4]);
    var wrong = -1;
    for (i = 0; i < c[0] && wrong < 0; i++)
    {
      var expected = i >= c[3] ? undefined : (i === c[1] ? "fixed" : i);
      if (a[i] !== expected || (i in a) !== (i < c[3]))
      {
        wrong = i;
      }
    }
    check (label + (strict ? " (strict)" : "") + ": first wrong element", wrong, -1);
    check (label + (strict ? " (strict)" : "") + ": keys", Object.keys (a).length, c[3]);
  });
});

/* Popping a long array empty, and a sum over a long array both ways. */
(function ()
{
  var a = [];
  for (var i = 0; i < 20000; i++)
  {
    a.push (i);
  }
  var sum = 0;
  while (a.length > 0)
  {
    sum += a.pop () % 100; /* small enough for 32-bit numbers */
    if (a.length === 10000)
    {
      gc ();
      check ("pop: half way keys", Object.keys (a).length, 10000);
    }
  }
  check ("pop: sum", sum, 200 * 4950);
  check ("pop: emptied keys", Object.keys (a).join (), "");

  a[5] = "again";
  check ("pop: refilled", a.length + ":" + a[5] + ":" + (4 in a), "6:again:false");
}) ();

finish ();
