// status: 1
// stderr: Uncaught ParseFailure: line 3
function ParseFailure (message) {
  this.message = message;
}
ParseFailure.prototype.name = 'ParseFailure';
throw new ParseFailure ('line 3');
