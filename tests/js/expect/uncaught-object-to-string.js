// status: 1
// stderr: Uncaught E: boom
// A thrown object without a name is shown by its own toString.
function E (m) { this.message = m; }
E.prototype.toString = function () { return 'E: ' + this.message; };
throw new E ('boom');
