// A first script for the command-line host: build/64-d/zorvy-host examples/hello.js
function greet (name) {
  return 'Hello, ' + name + '!';
}

var squares = '';
for (var i = 1; i <= 5; i++) {
  squares += ' ' + i * i;
}

print (greet ('Zorvylite'));
print ('squares:' + squares);
