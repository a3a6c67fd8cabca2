'use strict';
var later;
print ('never');
