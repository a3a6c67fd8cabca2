// Date text: Date.parse of the ISO forms and of everything near them, and
// the text forms toString, toDateString, toTimeString, toUTCString,
// toISOString and toJSON.  The local form is checked against the local
// getters and getTimezoneOffset, so the test holds in any zone.  Builds with
// 32-bit numbers have no Date.

function pad (n, width)
{
  var s = "" + n;
  while (s.length < width)
  {
    s = "0" + s;
  }
  return s;
}

var Y2K = 946684800000;
var HOUR = 3600000;
var MINUTE = 60000;

function run ()
{
  /* ------------------------------------------------------------ Date.parse */

  var parse_cases = [
    /* the forms that are read */
    [ "2000", Y2K ],
    [ "2000-01", Y2K ],
    [ "2000-01-01", Y2K ],
    [ "2000-01-01T00:00", Y2K ],
    [ "2000-01-01T00:00Z", Y2K ],
    [ "2000-01-01T00:00:00", Y2K ],
    [ "2000-01-01T00:00:00Z", Y2K ],
    [ "2000-01-01T00:00:00.000Z", Y2K ],
    [ "2000-01-01T12:34:56.789Z", Y2K + 12 * HOUR + 34 * MINUTE + 56789 ],
    [ "2000-01-01T00:00:00.000+01:00", Y2K - HOUR ],
    [ "2000-01-01T00:00:00.000-01:30", Y2K + HOUR + 30 * MINUTE ],
    [ "2000-01-01T00:00+05:30", Y2K - 5 * HOUR - 30 * MINUTE ],
    [ "2000-01-01T00:00-24:00", Y2K ],
    [ "2000-01-01T00:00+05x30", Y2K - 5 * HOUR - 30 * MINUTE ],
    [ "2000-01-01T00:00+05\u00e930", Y2K - 5 * HOUR - 30 * MINUTE ],
    [ "2000-01-01T00:00+05\u20ac30", Y2K - 5 * HOUR - 30 * MINUTE ],
    [ "2000-01-01T24:00", Y2K ],
    [ "2000-01-01T23:59:59.999", Y2K + 86399999 ],
    [ "2000-02-29", 951782400000 ],
    [ "2000-02-30", 951868800000 ],
    [ "2001-02-29", Date.UTC (2001, 2, 1) ],
    [ "2000-12-31", Date.UTC (2000, 11, 31) ],
    [ "1970-01-01", 0 ],
    [ "0000-01-01", Date.UTC (2000, 0, 1) - 730485 * 86400000 ],
    [ "9999-12-31T23:59:59.999Z", 253402300799999 ],

    /* the forms that are not */
    [ "", NaN ],
    [ "200", NaN ],
    [ "20000", NaN ],
    [ "+002000-01-01", NaN ],
    [ "-002000-01-01", NaN ],
    [ "2000-1", NaN ],
    [ "2000-001", NaN ],
    [ "2000-00", NaN ],
    [ "2000-13-01", NaN ],
    [ "2000-01-00", NaN ],
    [ "2000-01-32", NaN ],
    [ "2000-01-1", NaN ],
    [ "2000-", NaN ],
    [ "2000-01-", NaN ],
    [ "2000/01/01", NaN ],
    [ "2000-01-01 ", NaN ],
    [ " 2000-01-01", NaN ],
    [ "2000-01-01T", NaN ],
    [ "2000-01-01T00", NaN ],
    [ "2000-01-01T1:00", NaN ],
    [ "2000-01-01T00:0", NaN ],
    [ "2000-01-01T25:00", NaN ],
    [ "2000-01-01T23:60", NaN ],
    [ "2000-01-01T23:59:60", NaN ],
    [ "2000-01-01T00:00:00.", NaN ],
    [ "2000-01-01T00:00:00.1", NaN ],
    [ "2000-01-01T00:00:00.12", NaN ],
    [ "2000-01-01T00:00:00.1234", NaN ],
    [ "2000-01-01T00:00z", NaN ],
    [ "2000-01-01T00:00ZZ", NaN ],
    [ "2000-01-01T00:00Z ", NaN ],
    [ "2000-01-01T00:00+0100", NaN ],
    [ "2000-01-01T00:00+01:0", NaN ],
    [ "2000-01-01T00:00+01:000", NaN ],
    [ "2000-01-01T00:00+25:00", NaN ],
    [ "2000-01-01T00:00+01:60", NaN ],
    [ "2000-01-01T00:00+1:000", NaN ],
    [ "2000-01-01Z", NaN ],
    [ "2000-01-01+01:00", NaN ],
    [ "2000-01-01t00:00", NaN ],
    [ "\u0662\u0660\u0660\u0660", NaN ],
    [ "\uff12\uff10\uff10\uff10", NaN ],
    [ "2000-01-01T00:00:00.000\u00e9", NaN ],
    [ "2000\u0000", NaN ],
    [ "x", NaN ],
  ];

  for (var i = 0; i < parse_cases.length; i++)
  {
    var c = parse_cases[i];
    check ("Date.parse(\"" + c[0] + "\")", Date.parse (c[0]), c[1]);
    check ("new Date(\"" + c[0] + "\")", new Date (c[0]).getTime (), c[1]);
  }

  check ("Date.parse()", Date.parse (), NaN);
  check ("Date.parse(2000)", Date.parse (2000), Y2K);
  check ("Date.parse of an object", Date.parse ({ toString: function () { return "2000-01"; } }), Y2K);
  throws ("Date.parse conversion error", function () {
    Date.parse ({ toString: function () { throw new RangeError ("x"); } });
  }, RangeError);

  /* the ISO text of every valid date in the four-digit years reads back */
  var round_trips = [ 0, -1, Y2K, 253402300799999, 951782400000, 1234567890123 ];

  for (var i = 0; i < round_trips.length; i++)
  {
    var t = round_trips[i];
    check ("round trip of " + t, Date.parse (new Date (t).toISOString ()), t);
  }

  /* ------------------------------------------------------------ text forms */

  var utc_cases = [
    [ 0, "Thu, 01 Jan 1970 00:00:00 GMT", "1970-01-01T00:00:00.000Z", "1970-01-01", "00:00:00.000" ],
    [ -1, "Wed, 31 Dec 1969 23:59:59 GMT", "1969-12-31T23:59:59.999Z", "1969-12-31", "23:59:59.999" ],
    [ 951782400000 + 45296789, "Tue, 29 Feb 2000 12:34:56 GMT", "2000-02-29T12:34:56.789Z", "2000-02-29",
      "12:34:56.789" ],
    [ 253402300799999, "Fri, 31 Dec 9999 23:59:59 GMT", "9999-12-31T23:59:59.999Z", "9999-12-31", "23:59:59.999" ],
    [ 8.64e15, "Sat, 13 Sep 275760 00:00:00 GMT", "+275760-09-13T00:00:00.000Z", "275760-09-13", "00:00:00.000" ],
    [ -8.64e15, "Tue, 20 Apr -271821 00:00:00 GMT", "-271821-04-20T00:00:00.000Z", "-271821-04-20",
      "00:00:00.000" ],
    [ 253402300800000, "Sat, 01 Jan 10000 00:00:00 GMT", "+010000-01-01T00:00:00.000Z", "10000-01-01",
      "00:00:00.000" ],
  ];

  for (var i = 0; i < utc_cases.length; i++)
  {
    var c = utc_cases[i];
    var d = new Date (c[0]);
    check ("toUTCString of " + c[0], d.toUTCString (), c[1]);
    check ("toGMTString of " + c[0], d.toGMTString (), c[1]);
    check ("toISOString of " + c[0], d.toISOString (), c[2]);
    check ("toJSON of " + c[0], d.toJSON (), c[2]);
    check ("toDateString of " + c[0], d.toDateString (), c[3]);
    check ("toLocaleDateString of " + c[0], d.toLocaleDateString (), c[3]);
    check ("toTimeString of " + c[0], d.toTimeString (), c[4]);
    check ("toLocaleTimeString of " + c[0], d.toLocaleTimeString (), c[4]);
  }

  /* toGMTString is toUTCString itself */
  check ("toGMTString === toUTCString", Date.prototype.toGMTString, Date.prototype.toUTCString);
  check ("toLocaleString is a function of its own", Date.prototype.toLocaleString === Date.prototype.toString, false);
  check ("toGMTString name listed once", Object.getOwnPropertyNames (Date.prototype).filter (function (n) {
    return n === "toGMTString" || n === "toUTCString"; }).length, 2);

  /* Date.parse reads back the two text forms it writes */
  var round_trips = [ new Date (2020, 1, 29, 13, 5, 7), new Date (0), new Date (-1000), new Date (1e12),
                      new Date (8.64e15), new Date (-8.64e15), new Date (253402300800000), new Date (-62198755200000) ];
  for (var i = 0; i < round_trips.length; i++)
  {
    var t = round_trips[i].getTime ();
    check ("parse of toString of " + t, Date.parse (round_trips[i].toString ()), t);
    check ("parse of toUTCString of " + t, Date.parse (round_trips[i].toUTCString ()), t);
    check ("new Date of toString of " + t, new Date (round_trips[i].toString ()).getTime (), t);
  }
  check ("parse of toString drops the milliseconds", Date.parse (new Date (1234).toString ()), 1000);

  var written_forms = [
    [ "Sat, 29 Feb 2020 13:05:07 GMT", 1582981507000 ],
    [ "Sat Feb 29 2020 13:05:07 GMT+00:00", 1582981507000 ],
    [ "Sat Feb 29 2020 13:05:07 GMT+05:30", 1582981507000 - 5 * HOUR - 30 * MINUTE ],
    [ "Sat Feb 29 2020 13:05:07 GMT-01:00", 1582981507000 + HOUR ],
    [ "Mon Feb 29 2020 13:05:07 GMT+00:00", 1582981507000 ], /* the weekday is not checked */
    [ "Fri, 01 Jan -0001 00:00:00 GMT", -62198755200000 ],
    [ "Sat, 01 Jan 10000 00:00:00 GMT", 253402300800000 ],
    [ "Sat, 13 Sep 275760 00:00:00 GMT", 8.64e15 ],
    [ "Sat, 31 Feb 2020 00:00:00 GMT", Date.UTC (2020, 2, 2) ],
    /* what the engine does not write */
    [ "Sat, 13 Sep 275760 00:00:01 GMT", NaN ],
    [ "Sat Feb 29 2020 13:05:07 GMT+0000", NaN ],
    [ "Sat Feb 29 2020 13:05:07 GMT", NaN ],
    [ "Sat Feb 29 2020 13:05:07", NaN ],
    [ "Sat, 29 Feb 2020 13:05:07 GMT ", NaN ],
    [ " Sat, 29 Feb 2020 13:05:07 GMT", NaN ],
    [ "Sat, 29 Feb 2020 13:05:07 UTC", NaN ],
    [ "Sat, 29 Feb 2020 13:05 GMT", NaN ],
    [ "Sat, 29 Feb 20 13:05:07 GMT", NaN ],
    [ "Sat, 29 Feb 1234567 13:05:07 GMT", NaN ],
    [ "Sat, 29 feb 2020 13:05:07 GMT", NaN ],
    [ "sat, 29 Feb 2020 13:05:07 GMT", NaN ],
    [ "Sat, 9 Feb 2020 13:05:07 GMT", NaN ],
    [ "Sat, 32 Jan 2020 13:05:07 GMT", NaN ],
    [ "Sat, 00 Jan 2020 13:05:07 GMT", NaN ],
    [ "Sat, 29 Feb 2020 24:00:00 GMT", NaN ],
    [ "Sat, 29 Feb 2020 13:60:07 GMT", NaN ],
    [ "Sat, 29 Feb 2020 13:05:60 GMT", NaN ],
    [ "Sat Feb 29 2020 13:05:07 GMT+00:60", NaN ],
    [ "Sat Feb 29 2020 13:05:07 GMT*00:00", NaN ],
    [ "Sat 29 Feb 2020 13:05:07 GMT", NaN ],
    [ "Sat, Feb 29 2020 13:05:07 GMT+00:00", NaN ],
    [ "Sa", NaN ],
    [ "Sat", NaN ],
    [ "Sat, 29 Feb 2020 13:05:07 GMT\u0000", NaN ],
  ];
  for (var i = 0; i < written_forms.length; i++)
  {
    check ("Date.parse(" + written_forms[i][0] + ")", Date.parse (written_forms[i][0]), written_forms[i][1]);
  }

  /* years 0 and -1 */
  var year0 = new Date (0);
  year0.setUTCFullYear (0);
  check ("toISOString of year 0", year0.toISOString (), "0000-01-01T00:00:00.000Z");
  check ("toUTCString of year 0", year0.toUTCString (), "Sat, 01 Jan 0000 00:00:00 GMT");
  year0.setUTCFullYear (-1);
  check ("toISOString of year -1", year0.toISOString (), "-000001-01-01T00:00:00.000Z");
  check ("toUTCString of year -1", year0.toUTCString (), "Fri, 01 Jan -0001 00:00:00 GMT");

  /* the local form: fields of local time and the zone's offset */
  var days = [ "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" ];
  var months = [ "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" ];
  var local_times = [ 0, -1, Y2K, 951782400000 + 45296789, 1e12 ];

  for (var i = 0; i < local_times.length; i++)
  {
    var d = new Date (local_times[i]);
    var offset = -d.getTimezoneOffset ();
    var zone = (offset < 0 ? "-" : "+") + pad ((offset < 0 ? -offset : offset) / 60 | 0, 2) + ":"
               + pad ((offset < 0 ? -offset : offset) % 60, 2);
    var expected = days[d.getDay ()] + " " + months[d.getMonth ()] + " " + pad (d.getDate (), 2) + " "
                   + pad (d.getFullYear (), 4) + " " + pad (d.getHours (), 2) + ":" + pad (d.getMinutes (), 2) + ":"
                   + pad (d.getSeconds (), 2) + " GMT" + zone;
    check ("toString of " + local_times[i], d.toString (), expected);
    check ("toLocaleString of " + local_times[i], d.toLocaleString (), expected);
  }

  if (new Date (0).getTimezoneOffset () === 0)
  {
    check ("toString of 0 in UTC", new Date (0).toString (), "Thu Jan 01 1970 00:00:00 GMT+00:00");
  }

  check ("Date() is the local form", Date ().length, new Date (0).toString ().length);
  check ("Date() ends in the zone", Date ().slice (-9, -6), "GMT");

  /* invalid dates */
  var invalid = new Date (NaN);
  var invalid_forms = [ "toString", "toDateString", "toTimeString", "toUTCString", "toGMTString", "toLocaleString",
                        "toLocaleDateString", "toLocaleTimeString" ];

  for (var i = 0; i < invalid_forms.length; i++)
  {
    check (invalid_forms[i] + " of an invalid date", invalid[invalid_forms[i]] (), "Invalid Date");
    check ("Date.prototype." + invalid_forms[i], Date.prototype[invalid_forms[i]] (), "Invalid Date");
    throws (invalid_forms[i] + " on a plain object", function () {
      Date.prototype[invalid_forms[i]].call ({});
    }, TypeError);
  }

  check ("new Date(\"x\").toString()", new Date ("x").toString (), "Invalid Date");
  throws ("toISOString of an invalid date", function () { invalid.toISOString (); }, RangeError);
  throws ("toISOString of Date.prototype", function () { Date.prototype.toISOString (); }, RangeError);
  throws ("toISOString on a plain object", function () { Date.prototype.toISOString.call ({}); }, TypeError);

  /* ---------------------------------------------------------------- toJSON */

  check ("toJSON of an invalid date", invalid.toJSON (), null);
  check ("toJSON ignores its argument", new Date (0).toJSON ("x"), "1970-01-01T00:00:00.000Z");

  var seen_this;
  var generic = {
    valueOf: function () { return 5; },
    toISOString: function () { seen_this = this; return "iso"; }
  };
  check ("toJSON on any object", Date.prototype.toJSON.call (generic), "iso");
  check ("toJSON passes its this", seen_this, generic);
  check ("toJSON of an infinite value", Date.prototype.toJSON.call ({ valueOf: function () { return Infinity; } }),
         null);
  check ("toJSON of a NaN value", Date.prototype.toJSON.call ({ valueOf: function () { return NaN; } }), null);
  check ("toJSON of a string value", Date.prototype.toJSON.call ({
    valueOf: function () { return "NaN"; },
    toISOString: function () { return "called"; }
  }), "called");
  throws ("toJSON without toISOString", function () { Date.prototype.toJSON.call ({ valueOf: function () { return 1; } }); },
          TypeError);
  throws ("toJSON with a toISOString that is no function", function () {
    Date.prototype.toJSON.call ({ toISOString: 1 });
  }, TypeError);
  throws ("toJSON of undefined", function () { Date.prototype.toJSON.call (undefined); }, TypeError);
  throws ("toJSON with a failing valueOf", function () {
    Date.prototype.toJSON.call ({ valueOf: function () { throw new RangeError ("x"); }, toISOString: generic.toISOString });
  }, RangeError);

  if (typeof JSON !== "undefined")
  {
    check ("JSON.stringify of a date", JSON.stringify ({ d: new Date (0) }), "{\"d\":\"1970-01-01T00:00:00.000Z\"}");
    check ("JSON.stringify of an invalid date", JSON.stringify ([ new Date (NaN) ]), "[null]");
  }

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
