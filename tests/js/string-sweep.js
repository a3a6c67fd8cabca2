// Every String.prototype method over a grid of receivers and odd arguments:
// each call must return its kind of value and never reach outside the text
// (the sanitizer builds run this too).

function check (name, ok)
{
  if (!ok)
  {
    print ("FAIL " + name);
    failures++;
  }
}

var texts = ["", "a", "abcabc", "\u00e9\u20ac\ud83d\ude00z", "\ud800", "\udc00x\ud800", "123", "a$b$"];
var odd = [undefined, null, NaN, -0, -1, 0.5, 1, 3, 2147483648, 4294967296, Infinity, -Infinity, "", "b", "$&",
           "$1$`$'", "\ude00", /b/, /(b)?/g, /(?:)/g, /\u20ac|$/, {}, [2], true];
var methods = {
  charAt: "string", charCodeAt: "number", concat: "string", indexOf: "number", lastIndexOf: "number",
  localeCompare: "number", match: "object", replace: "string", search: "number", slice: "string", split: "object",
  substring: "string", substr: "string", toLowerCase: "string", toUpperCase: "string", trim: "string"
};

for (var name in methods)
{
  for (var t = 0; t < texts.length; t++)
  {
    var text = texts[t];
    for (var i = 0; i < odd.length; i++)
    {
      for (var j = 0; j < odd.length; j += (name === "replace" || name === "split" ? 1 : 5))
      {
        var result = String.prototype[name].call (text, odd[i], odd[j]);
        var label = name + " t" + t + " a" + i + " b" + j;

        check (label + " type", typeof result === methods[name]);

        if (methods[name] === "string" && name !== "concat" && name !== "replace")
        {
          check (label + " length", result.length <= text.length * 3);
        }
        if (name === "indexOf" || name === "lastIndexOf" || name === "search")
        {
          check (label + " range", result >= -1 && result <= text.length);
        }
        if (name === "split")
        {
          for (var k = 0; k < result.length; k++)
          {
            check (label + " piece", result[k] === undefined || typeof result[k] === "string");
          }
        }
        if (name === "match" && result !== null)
        {
          check (label + " match", typeof result[0] === "string");
        }
      }
    }
  }
}

finish ();
