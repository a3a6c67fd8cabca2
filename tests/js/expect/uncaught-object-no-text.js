// status: 1
// stderr: Uncaught exception
// Neither a name nor a text: toString throws.
throw { toString: function () { throw new Error ('not this one'); } };
