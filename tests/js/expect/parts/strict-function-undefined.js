'use strict';
print ('not reached');
function undefined () {}
