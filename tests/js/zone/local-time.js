// Local time from the host's zone: run with TZ set, after a line that names
// the zone in `zone` (the tests in tests.cmake write it).  The offset of the
// moment applies to every date, so each zone states the offset it has now.

var HOUR = 3600000;
var MINUTE = 60000;

/* Time value of the n-th Sunday of a month, at midnight UTC. */
function nth_sunday (year, month, n)
{
  var first = new Date (Date.UTC (year, month, 1)).getUTCDay ();
  return Date.UTC (year, month, 1 + (7 - first) % 7 + 7 * (n - 1));
}

/* New York keeps daylight saving from 2:00 on the second Sunday of March to
 * 2:00 on the first Sunday of November (local clock times). */
function new_york_offset (t)
{
  var year = new Date (t).getUTCFullYear ();
  var start = nth_sunday (year, 2, 2) + 7 * HOUR;
  var end = nth_sunday (year, 10, 1) + 6 * HOUR;
  return (t >= start && t < end) ? 240 : 300;
}

/* Minutes UTC minus local, now. */
var zones = {
  "utc": function () { return 0; },
  "new-york": function () { return new_york_offset (Date.now ()); },
  "always-summer": function () { return 240; },
  "india": function () { return -330; }
};

function pad2 (n)
{
  return (n < 10 ? "0" : "") + n;
}

function run (offset)
{
  var names = [ "2020-07-01", "2020-01-01", "1970-01-01", "2000-02-29 12:34:56" ];
  var dates = [ new Date (2020, 6, 1), new Date (2020, 0, 1), new Date (1970, 0, 1), new Date (2000, 1, 29, 12, 34, 56) ];
  var utc = [ Date.UTC (2020, 6, 1), Date.UTC (2020, 0, 1), Date.UTC (1970, 0, 1), Date.UTC (2000, 1, 29, 12, 34, 56) ];
  var sign = offset > 0 ? "-" : "+";
  var zone_text = "GMT" + sign + pad2 (Math.floor (Math.abs (offset) / 60)) + ":" + pad2 (Math.abs (offset) % 60);

  check ("offset now", new Date ().getTimezoneOffset (), offset);
  for (var i = 0; i < dates.length; i++)
  {
    var d = dates[i];
    check (names[i] + " getTimezoneOffset", d.getTimezoneOffset (), offset);
    check (names[i] + " time value", d.getTime (), utc[i] + offset * MINUTE);
    check (names[i] + " local fields", [ d.getFullYear (), d.getMonth (), d.getDate (), d.getHours (), d.getMinutes () ].join (),
           [ new Date (utc[i]).getUTCFullYear (), new Date (utc[i]).getUTCMonth (), new Date (utc[i]).getUTCDate (),
             new Date (utc[i]).getUTCHours (), new Date (utc[i]).getUTCMinutes () ].join ());
    check (names[i] + " zone in toString", d.toString ().slice (-9), zone_text);
    check (names[i] + " parse of toString", Date.parse (d.toString ()), d.getTime ());
    check (names[i] + " parse of toUTCString", Date.parse (d.toUTCString ()), d.getTime ());
  }

  /* local setters go back through the same offset */
  var s = new Date (2020, 5, 15);
  s.setHours (5, 6);
  check ("setHours", s.getHours () + ":" + s.getMinutes (), "5:6");
  check ("setHours time value", s.getTime (), Date.UTC (2020, 5, 15, 5, 6) + offset * MINUTE);
  check ("toString of noon UTC", new Date (Date.UTC (2021, 5, 15, 12)).toString ().slice (16, 21),
         pad2 ((12 * 60 - offset) / 60 | 0) + ":" + pad2 (((12 * 60 - offset) % 60 + 60) % 60));
  finish ();
}

if (typeof Date === "undefined")
{
  print ("no Date in this build: skipped");
}
else if (!zones.hasOwnProperty (zone))
{
  print ("FAIL unknown zone " + zone);
  assert (false);
}
else
{
  run (zones[zone] ());
}
