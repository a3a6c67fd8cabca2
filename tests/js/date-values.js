// Date objects: construction forms, clipping, UTC and local getters and
// setters, field overflow in setters, boundary and leap years.  Local
// results are checked against UTC plus getTimezoneOffset, so the test holds
// in any zone.  Builds with 32-bit numbers have no Date.

var MS_PER_MINUTE = 60000;
var MS_PER_DAY = 86400000;

/* The UTC time value whose UTC fields are the local fields of t. */
function local_as_utc (t)
{
  return t - new Date (t).getTimezoneOffset () * MS_PER_MINUTE;
}

/* 400 Gregorian years: a whole number of weeks, so every field but the year repeats. */
var MS_PER_400_YEARS = 146097 * MS_PER_DAY;

/* Every local getter of d against the UTC getters of its local time.  Local
 * fields are not clipped: near the ends of the range the local time may lie
 * beyond them, where no Date can hold it, so it moves by 400 years first. */
function check_local_fields (name, d)
{
  var local = local_as_utc (d.getTime ());
  var years = 0;
  if (local > 8.64e15)
  {
    local -= MS_PER_400_YEARS;
    years = 400;
  }
  else if (local < -8.64e15)
  {
    local += MS_PER_400_YEARS;
    years = -400;
  }
  var l = new Date (local);

  check (name + " getFullYear", d.getFullYear (), l.getUTCFullYear () + years);
  check (name + " getMonth", d.getMonth (), l.getUTCMonth ());
  check (name + " getDate", d.getDate (), l.getUTCDate ());
  check (name + " getDay", d.getDay (), l.getUTCDay ());
  check (name + " getHours", d.getHours (), l.getUTCHours ());
  check (name + " getMinutes", d.getMinutes (), l.getUTCMinutes ());
  check (name + " getSeconds", d.getSeconds (), l.getUTCSeconds ());
  check (name + " getMilliseconds", d.getMilliseconds (), l.getUTCMilliseconds ());
  check (name + " getYear", d.getYear (), l.getUTCFullYear () + years - 1900);
}

function utc_fields (d)
{
  return [ d.getUTCFullYear (), d.getUTCMonth (), d.getUTCDate (), d.getUTCHours (), d.getUTCMinutes (),
           d.getUTCSeconds (), d.getUTCMilliseconds (), d.getUTCDay () ].join (",");
}

function run ()
{
  /* ------------------------------------------------------ the constructor */

  check ("Date.length", Date.length, 7);
  check ("Date.parse.length", Date.parse.length, 1);
  check ("Date.UTC.length", Date.UTC.length, 7);
  check ("Date.now.length", Date.now.length, 0);
  var lengths = { setTime: 1, setMilliseconds: 1, setSeconds: 2, setUTCSeconds: 2, setMinutes: 3, setHours: 4,
                  setUTCHours: 4, setDate: 1, setMonth: 2, setFullYear: 3, setUTCFullYear: 3, setYear: 1, toJSON: 1,
                  toString: 0, getTime: 0, getTimezoneOffset: 0 };

  for (var name in lengths)
  {
    check (name + ".length", Date.prototype[name].length, lengths[name]);
  }
  check ("toLocaleString is toString's routine", Date.prototype.toLocaleString.call (new Date (0)),
         new Date (0).toString ());
  check ("prototype.constructor", Date.prototype.constructor, Date);
  check ("class", Object.prototype.toString.call (new Date (0)), "[object Date]");
  check ("prototype of an instance", Date.prototype.isPrototypeOf (new Date (0)), true);
  check ("typeof Date()", typeof Date (), "string");
  check ("Date() ignores its arguments", typeof Date (2000, 0), "string");

  var one_argument_cases = [
    [ "number", 0, 0 ],
    [ "negative", -1, -1 ],
    [ "fraction dropped", 1.9, 1 ],
    [ "negative fraction toward zero", -1.5, -1 ],
    [ "upper bound", 8.64e15, 8.64e15 ],
    [ "lower bound", -8.64e15, -8.64e15 ],
    [ "beyond the upper bound", 8.64e15 + 1, NaN ],
    [ "beyond the lower bound", -8.64e15 - 1, NaN ],
    [ "Infinity", Infinity, NaN ],
    [ "NaN", NaN, NaN ],
    [ "undefined", undefined, NaN ],
    [ "null", null, 0 ],
    [ "true", true, 1 ],
    [ "string parsed", "2000-01-01", 946684800000 ],
    [ "bad string", "x", NaN ],
    [ "Date object", new Date (1234), 1234 ],
    [ "object with valueOf", { valueOf: function () { return 77; } }, 77 ],
    [ "valueOf giving a string", { valueOf: function () { return "2000"; } }, 946684800000 ],
  ];

  for (var i = 0; i < one_argument_cases.length; i++)
  {
    var c = one_argument_cases[i];
    check ("new Date(" + c[0] + ")", new Date (c[1]).getTime (), c[2]);
  }

  var now_before = Date.now ();
  var now_date = new Date ().getTime ();
  var now_after = Date.now ();
  check ("new Date() lies between two Date.now()", now_before <= now_date && now_date <= now_after, true);
  check ("new Date(Date.now()) is whole", new Date (now_before).getTime () % 1, 0);
  /* time values are whole milliseconds, the clock's too */
  check ("Date.now() is whole", now_before % 1, 0);
  check ("new Date() is whole", now_date % 1, 0);
  check ("Date.now() is a recent time", now_before > 1.5e12, true);

  /* two to seven arguments are local time */
  var d = new Date (2000, 0);
  check ("new Date(2000, 0) local midnight", d.getTime (), Date.UTC (2000, 0) + d.getTimezoneOffset () * MS_PER_MINUTE);
  check ("new Date(2000, 0) fields", [ d.getFullYear (), d.getMonth (), d.getDate (), d.getHours () ].join (), "2000,0,1,0");
  check ("new Date(99, 0) year", new Date (99, 0).getFullYear (), 1999);
  check ("new Date(99.9, 0) year", new Date (99.9, 0).getFullYear (), 1999);
  check ("new Date(100, 0) year", new Date (100, 0).getFullYear (), 100);
  check ("new Date(-1, 0) year", new Date (-1, 0).getFullYear (), -1);
  d = new Date (2001, 1, 3, 4, 5, 6, 7, 99);
  check ("seven fields", [ d.getFullYear (), d.getMonth (), d.getDate (), d.getHours (), d.getMinutes (),
                           d.getSeconds (), d.getMilliseconds () ].join (), "2001,1,3,4,5,6,7");
  check ("fields beyond NaN", new Date (2000, 0, 1, NaN).getTime (), NaN);
  check ("undefined field", new Date (2000, undefined).getTime (), NaN);

  /* conversions run in order and the first failure stops the rest */
  var order = [];
  function field (n)
  {
    return { valueOf: function () { order.push (n); return n; } };
  }
  new Date (field (2000), field (1), field (2));
  check ("constructor conversion order", order.join (), "2000,1,2");
  order = [];
  throws ("constructor conversion error", function () {
    new Date (field (2000), { valueOf: function () { throw new RangeError ("x"); } }, field (3));
  }, RangeError);
  check ("no conversion after the error", order.join (), "2000");
  throws ("one argument conversion error", function () {
    new Date ({ valueOf: function () { throw new TypeError ("x"); } });
  }, TypeError);

  /* ------------------------------------------------------------- Date.UTC */

  var utc_cases = [
    [ "one argument", [ 2000 ], NaN ],
    [ "no arguments", [], NaN ],
    [ "year and month", [ 2000, 0 ], 946684800000 ],
    [ "two-digit year", [ 70, 0 ], 0 ],
    [ "all fields", [ 2000, 0, 1, 1, 1, 1, 1 ], 946684800000 + 3661001 ],
    [ "month 12 is January of the next year", [ 1999, 12 ], 946684800000 ],
    [ "month -1 is December of the year before", [ 2000, -1 ], Date.UTC (1999, 11) ],
    [ "day 0 is the last day of the month before", [ 2000, 0, 0 ], 946684800000 - MS_PER_DAY ],
    [ "day 32 runs into the next month", [ 2000, 0, 32 ], Date.UTC (2000, 1, 1) ],
    [ "hour 24 is the next day", [ 2000, 0, 1, 24 ], Date.UTC (2000, 0, 2) ],
    [ "negative minutes", [ 2000, 0, 1, 0, -1 ], 946684800000 - MS_PER_MINUTE ],
    [ "fractions truncated", [ 2000.9, 0.9, 1.9, 0.9, 0.9, 0.9, 0.9 ], 946684800000 ],
    [ "last valid time", [ 275760, 8, 13 ], 8.64e15 ],
    [ "one ms past it", [ 275760, 8, 13, 0, 0, 0, 1 ], NaN ],
    [ "first valid time", [ -271821, 3, 20 ], -8.64e15 ],
    [ "one ms before it", [ -271821, 3, 19, 23, 59, 59, 999 ], NaN ],
    [ "huge year", [ 1e20, 0 ], NaN ],
    [ "largest year", [ 1.7976931348623157e308, 0 ], NaN ],
    [ "largest year and month", [ 1.7976931348623157e308, 1.7976931348623157e308 ], NaN ],
    [ "most negative year", [ -1.7976931348623157e308, 0 ], NaN ],
    [ "huge month", [ 2000, 1e20 ], NaN ],
    [ "huge negative month", [ 2000, -1e20 ], NaN ],
    [ "huge date", [ 2000, 0, 1e10 ], NaN ],
    [ "huge hours", [ 2000, 0, 1, 1e300 ], NaN ],
    [ "hours against minutes", [ 2000, 0, 1, 1e308, -1e308 ], NaN ],
    [ "infinite year", [ Infinity, 0 ], NaN ],
    [ "infinite ms", [ 2000, 0, 1, 0, 0, 0, -Infinity ], NaN ],
    [ "NaN month", [ 2000, NaN ], NaN ],
    [ "year out of the search range", [ 300000, 0 ], NaN ],
    [ "string fields", [ "2000", "1" ], Date.UTC (2000, 1) ],
  ];

  for (var i = 0; i < utc_cases.length; i++)
  {
    var c = utc_cases[i];
    check ("Date.UTC " + c[0], Date.UTC.apply (null, c[1]), c[2]);
  }

  /* --------------------------------------------------- UTC field getters */

  var field_cases = [
    [ "epoch", 0, "1970,0,1,0,0,0,0,4" ],
    [ "one ms before the epoch", -1, "1969,11,31,23,59,59,999,3" ],
    [ "a day before the epoch", -MS_PER_DAY, "1969,11,31,0,0,0,0,3" ],
    [ "29 February 2000", 951782400000, "2000,1,29,0,0,0,0,2" ],
    [ "1 March 2000", 951868800000, "2000,2,1,0,0,0,0,3" ],
    [ "31 December 2000", Date.UTC (2000, 11, 31), "2000,11,31,0,0,0,0,0" ],
    [ "upper bound", 8.64e15, "275760,8,13,0,0,0,0,6" ],
    [ "lower bound", -8.64e15, "-271821,3,20,0,0,0,0,2" ],
    [ "a time of day", Date.UTC (2015, 5, 15, 13, 45, 30, 250), "2015,5,15,13,45,30,250,1" ],
  ];

  for (var i = 0; i < field_cases.length; i++)
  {
    var c = field_cases[i];
    d = new Date (c[1]);
    check ("UTC fields of " + c[0], utc_fields (d), c[2]);
    check_local_fields (c[0], d);
  }

  /* Fields of times before the epoch are +0, never -0, at whole units. */
  var before = new Date (-3600000);
  check ("getUTCMinutes an hour before the epoch", before.getUTCMinutes (), 0);
  check ("getUTCSeconds an hour before the epoch", before.getUTCSeconds (), 0);
  check ("getUTCMilliseconds an hour before the epoch", before.getUTCMilliseconds (), 0);

  /* year 0, negative years and leap years (the year is set on its own: two-digit years mean 19xx) */
  function utc_year (year, month, date)
  {
    var y = new Date (0);
    y.setUTCFullYear (year, month, date);
    return y;
  }

  check ("year 0", utc_fields (utc_year (0, 0, 1)), "0,0,1,0,0,0,0,6");
  check ("year -1", utc_fields (utc_year (-1, 11, 31)), "-1,11,31,0,0,0,0,5");
  check ("year 0 is after year -1", utc_year (0, 0, 1).getTime () - utc_year (-1, 11, 31).getTime (), MS_PER_DAY);

  var leap_cases = [
    [ 2000, true ], [ 1900, false ], [ 2004, true ], [ 2100, false ], [ 2400, true ], [ 1970, false ],
    [ 0, true ], [ -4, true ], [ -100, false ], [ -400, true ], [ 275759, false ], [ -271820, true ],
  ];

  for (var i = 0; i < leap_cases.length; i++)
  {
    var c = leap_cases[i];
    var feb29 = utc_year (c[0], 1, 29);
    check ("29 February of " + c[0] + " stays in February", feb29.getUTCMonth () === 1, c[1]);
    check ("days of " + c[0], (utc_year (c[0] + 1, 0, 1) - utc_year (c[0], 0, 1)) / MS_PER_DAY, c[1] ? 366 : 365);
  }

  /* -------------------------------------------------------- invalid dates */

  var invalid = new Date (NaN);
  var getters = [ "getFullYear", "getUTCFullYear", "getYear", "getMonth", "getUTCMonth", "getDate", "getUTCDate",
                  "getDay", "getUTCDay", "getHours", "getUTCHours", "getMinutes", "getUTCMinutes", "getSeconds",
                  "getUTCSeconds", "getMilliseconds", "getUTCMilliseconds", "getTimezoneOffset", "getTime",
                  "valueOf" ];

  for (var i = 0; i < getters.length; i++)
  {
    check ("invalid " + getters[i], invalid[getters[i]] (), NaN);
    check ("Date.prototype " + getters[i], Date.prototype[getters[i]] (), NaN);
    throws (getters[i] + " on a plain object", function () { Date.prototype[getters[i]].call ({}); }, TypeError);
    throws (getters[i] + " on a number", function () { Date.prototype[getters[i]].call (5); }, TypeError);
  }

  check ("valueOf", new Date (42).valueOf (), 42);
  check ("getTimezoneOffset is a whole number of minutes", new Date (0).getTimezoneOffset () % 1 === 0, true);
  check ("getTimezoneOffset is never -0", 1 / new Date (0).getTimezoneOffset () !== -Infinity, true);

  /* ---------------------------------------------------------- UTC setters */

  var base = Date.UTC (2000, 0, 31, 10, 20, 30, 400);

  var setter_cases = [
    [ "setUTCMilliseconds", [ 5 ], Date.UTC (2000, 0, 31, 10, 20, 30, 5) ],
    [ "setUTCMilliseconds 1000 carries", [ 1000 ], Date.UTC (2000, 0, 31, 10, 20, 31, 0) ],
    [ "setUTCMilliseconds -1 borrows", [ -1 ], Date.UTC (2000, 0, 31, 10, 20, 29, 999) ],
    [ "setUTCSeconds", [ 1 ], Date.UTC (2000, 0, 31, 10, 20, 1, 400) ],
    [ "setUTCSeconds with ms", [ 1, 2 ], Date.UTC (2000, 0, 31, 10, 20, 1, 2) ],
    [ "setUTCSeconds 60", [ 60 ], Date.UTC (2000, 0, 31, 10, 21, 0, 400) ],
    [ "setUTCMinutes", [ 1, 2, 3 ], Date.UTC (2000, 0, 31, 10, 1, 2, 3) ],
    [ "setUTCMinutes -1", [ -1 ], Date.UTC (2000, 0, 31, 9, 59, 30, 400) ],
    [ "setUTCHours", [ 1, 2, 3, 4 ], Date.UTC (2000, 0, 31, 1, 2, 3, 4) ],
    [ "setUTCHours 24 is the next day", [ 24 ], Date.UTC (2000, 1, 1, 0, 20, 30, 400) ],
    [ "setUTCHours -1 is the day before", [ -1 ], Date.UTC (2000, 0, 30, 23, 20, 30, 400) ],
    [ "setUTCDate", [ 15 ], Date.UTC (2000, 0, 15, 10, 20, 30, 400) ],
    [ "setUTCDate 0", [ 0 ], Date.UTC (1999, 11, 31, 10, 20, 30, 400) ],
    [ "setUTCDate 32", [ 32 ], Date.UTC (2000, 1, 1, 10, 20, 30, 400) ],
    [ "setUTCMonth into a short month", [ 1 ], Date.UTC (2000, 2, 2, 10, 20, 30, 400) ],
    [ "setUTCMonth with date", [ 1, 29 ], Date.UTC (2000, 1, 29, 10, 20, 30, 400) ],
    [ "setUTCMonth 12", [ 12 ], Date.UTC (2001, 0, 31, 10, 20, 30, 400) ],
    [ "setUTCMonth -1", [ -1 ], Date.UTC (1999, 11, 31, 10, 20, 30, 400) ],
    [ "setUTCMonth 25", [ 25 ], Date.UTC (2002, 1, 31, 10, 20, 30, 400) ],
    [ "setUTCFullYear", [ 2001 ], Date.UTC (2001, 0, 31, 10, 20, 30, 400) ],
    [ "setUTCFullYear with month and date", [ 2001, 1, 28 ], Date.UTC (2001, 1, 28, 10, 20, 30, 400) ],
    [ "setUTCFullYear two digits stay", [ 5 ], utc_year (5, 0, 31).getTime () + 37230400 ],
    [ "setUTCFullYear beyond the range", [ 275761 ], NaN ],
    [ "setUTCFullYear huge", [ 1e300 ], NaN ],
    [ "setUTCMonth huge", [ 1e300 ], NaN ],
    [ "setUTCDate huge", [ 1e10 ], NaN ],
    [ "setUTCHours huge", [ 1e300 ], NaN ],
    [ "setUTCMilliseconds huge", [ -1e300 ], NaN ],
    [ "setUTCMinutes Infinity", [ Infinity ], NaN ],
    [ "setUTCHours with no argument", [], NaN ],
    [ "setUTCMinutes with an undefined later field", [ 1, undefined ], NaN ],
    [ "setUTCMinutes ignores extra arguments", [ 1, 2, 3, 4, "x" ], Date.UTC (2000, 0, 31, 10, 1, 2, 3) ],
  ];

  for (var i = 0; i < setter_cases.length; i++)
  {
    var c = setter_cases[i];
    var name = c[0].split (" ")[0]; /* the method is the label's first word */
    d = new Date (base);
    var result = d[name].apply (d, c[1]);
    check (c[0], result, c[2]);
    check (c[0] + " stored", d.getTime (), c[2]);
  }

  var all_setters = [ "setMilliseconds", "setUTCMilliseconds", "setSeconds", "setUTCSeconds", "setMinutes",
                      "setUTCMinutes", "setHours", "setUTCHours", "setDate", "setUTCDate", "setMonth",
                      "setUTCMonth", "setFullYear", "setUTCFullYear", "setYear", "setTime" ];

  for (var i = 0; i < all_setters.length; i++)
  {
    var name = all_setters[i];

    /* a failing conversion leaves the date as it was */
    d = new Date (base);
    throws (name + " conversion error", function () {
      d[name] ({ valueOf: function () { throw new RangeError ("x"); } });
    }, RangeError);
    check (name + " unchanged after the error", d.getTime (), base);
    throws (name + " on a plain object", function () { Date.prototype[name].call ({}, 1); }, TypeError);
  }

  /* the time setters leave an invalid date invalid; the year setters start from +0 */
  var time_setters = [ "setMilliseconds", "setUTCMilliseconds", "setSeconds", "setUTCSeconds", "setMinutes",
                       "setUTCMinutes", "setHours", "setUTCHours", "setDate", "setUTCDate", "setMonth",
                       "setUTCMonth" ];

  for (var i = 0; i < time_setters.length; i++)
  {
    d = new Date (NaN);
    check (time_setters[i] + " of an invalid date", d[time_setters[i]] (1), NaN);
    check (time_setters[i] + " of an invalid date stored", d.getTime (), NaN);
  }

  d = new Date (NaN);
  check ("setUTCFullYear of an invalid date", d.setUTCFullYear (2000), 946684800000);
  d = new Date (NaN);
  d.setFullYear (2000);
  check ("setFullYear of an invalid date", d.getTime (), new Date (2000, 0, 1).getTime ());
  d = new Date (NaN);
  d.setYear (99);
  check ("setYear of an invalid date", d.getTime (), new Date (1999, 0, 1).getTime ());

  /* setYear and getYear */
  d = new Date (2000, 5, 15, 12);
  check ("getYear", d.getYear (), 100);
  d.setYear (99);
  check ("setYear(99)", [ d.getFullYear (), d.getMonth (), d.getDate (), d.getHours () ].join (), "1999,5,15,12");
  d.setYear (0);
  check ("setYear(0)", d.getFullYear (), 1900);
  d.setYear (2005);
  check ("setYear(2005)", [ d.getFullYear (), d.getMonth (), d.getDate (), d.getHours () ].join (), "2005,5,15,12");
  d.setYear (-5);
  check ("setYear(-5)", d.getFullYear (), -5);
  check ("setYear(NaN)", d.setYear (NaN), NaN);

  /* the two-digit range is tested on the integer part of the year */
  var set_years = [ [ -0.5, 1900 ], [ 99.9, 1999 ], [ 0.5, 1900 ], [ -1, -1 ], [ 100, 100 ], [ "7", 1907 ], [ -0.99, 1900 ] ];
  for (var i = 0; i < set_years.length; i++)
  {
    d = new Date (2000, 0, 1);
    d.setYear (set_years[i][0]);
    check ("setYear(" + set_years[i][0] + ")", d.getFullYear (), set_years[i][1]);
  }

  /* setTime */
  d = new Date (0);
  check ("setTime", d.setTime (5.7), 5);
  check ("setTime stored", d.getTime (), 5);
  check ("setTime beyond the range", d.setTime (8.64e15 + 1), NaN);
  check ("setTime string", d.setTime ("12"), 12);
  check ("setTime no argument", d.setTime (), NaN);

  /* the Part's own example: the time of day stays */
  check ("setUTCDate keeps the time of day", new Date (-1).setUTCDate (31), -1);

  /* conversions of setter arguments run in order */
  order = [];
  d = new Date (base);
  d.setUTCHours (field (1), field (2), field (3), field (4));
  check ("setter conversion order", order.join (), "1,2,3,4");

  /* -------------------------------------------------------- local setters */

  d = new Date (2000, 0, 31, 10, 20, 30, 400);
  check_local_fields ("local base", d);
  d.setHours (5, 6, 7, 8);
  check ("setHours", [ d.getHours (), d.getMinutes (), d.getSeconds (), d.getMilliseconds () ].join (), "5,6,7,8");
  check_local_fields ("after setHours", d);
  d.setMinutes (61);
  check ("setMinutes 61", [ d.getHours (), d.getMinutes () ].join (), "6,1");
  d.setSeconds (-1);
  check ("setSeconds -1", [ d.getHours (), d.getMinutes (), d.getSeconds () ].join (), "6,0,59");
  d.setMilliseconds (1001);
  check ("setMilliseconds 1001", [ d.getMinutes (), d.getSeconds (), d.getMilliseconds () ].join (), "1,0,1");
  d.setDate (29);
  d.setMonth (1);
  check ("setMonth keeps the 29th in a leap February", [ d.getMonth (), d.getDate () ].join (), "1,29");
  d.setMonth (13, 31);
  check ("setMonth 13, 31", [ d.getFullYear (), d.getMonth (), d.getDate () ].join (), "2001,2,3");
  d.setFullYear (2004, 1, 29);
  check ("setFullYear", [ d.getFullYear (), d.getMonth (), d.getDate () ].join (), "2004,1,29");
  d.setFullYear (2005);
  check ("setFullYear into a common year", [ d.getFullYear (), d.getMonth (), d.getDate () ].join (), "2005,2,1");
  check_local_fields ("after the local setters", d);
  check ("local setter result is the time value", d.setDate (2), d.getTime ());

  finish ();
}

if (typeof Date === "undefined")
{
  print ("no Date in this build: skipped");
}
else
{
  run ();
}
