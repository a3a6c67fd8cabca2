// status: 1
// stdout: converted
// stderr: Uncaught [object Object] after all
// Without a name the thrown object's toString runs (and may print) before the line is written.
throw { toString: function () { print ('converted'); return Object.prototype.toString.call (this) + ' after all'; } };
