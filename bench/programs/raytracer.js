// Ray tracer: spheres and a checkered plane, point lights, shadows and
// reflections, rendered to a small image whose pixel sum is checked.  Heavy on
// short-lived vector objects, prototype method calls and floating point.

function Vec(x, y, z) { this.x = x; this.y = y; this.z = z; }
Vec.prototype.add = function (v) { return new Vec(this.x + v.x, this.y + v.y, this.z + v.z); };
Vec.prototype.sub = function (v) { return new Vec(this.x - v.x, this.y - v.y, this.z - v.z); };
Vec.prototype.scale = function (k) { return new Vec(this.x * k, this.y * k, this.z * k); };
Vec.prototype.dot = function (v) { return this.x * v.x + this.y * v.y + this.z * v.z; };
Vec.prototype.cross = function (v) {
  return new Vec(this.y * v.z - this.z * v.y, this.z * v.x - this.x * v.z, this.x * v.y - this.y * v.x);
};
Vec.prototype.length = function () { return Math.sqrt(this.dot(this)); };
Vec.prototype.norm = function () { return this.scale(1 / this.length()); };

function Color(r, g, b) { this.r = r; this.g = g; this.b = b; }
Color.prototype.add = function (c) { return new Color(this.r + c.r, this.g + c.g, this.b + c.b); };
Color.prototype.scale = function (k) { return new Color(this.r * k, this.g * k, this.b * k); };
Color.prototype.mul = function (c) { return new Color(this.r * c.r, this.g * c.g, this.b * c.b); };
Color.prototype.byte = function (v) { return Math.floor(Math.max(0, Math.min(1, v)) * 255); };
var BLACK = new Color(0, 0, 0), WHITE = new Color(1, 1, 1), GREY = new Color(0.5, 0.5, 0.5);

function Ray(start, dir) { this.start = start; this.dir = dir; }

function Surface(diffuse, specular, reflect, roughness) {
  this.diffuseColor = diffuse;
  this.specularColor = specular;
  this.reflectAt = reflect;
  this.roughness = roughness;
}
Surface.prototype.diffuse = function () { return this.diffuseColor; };
Surface.prototype.specular = function () { return this.specularColor; };
Surface.prototype.reflect = function () { return this.reflectAt; };
var SHINY = new Surface(WHITE, GREY, 0.7, 250);
function Checker() {}
Checker.prototype = new Surface(WHITE, WHITE, 0.1, 150);
Checker.prototype.diffuse = function (pos) {
  return (Math.floor(pos.z) + Math.floor(pos.x)) % 2 !== 0 ? WHITE : BLACK;
};
Checker.prototype.reflect = function (pos) {
  return (Math.floor(pos.z) + Math.floor(pos.x)) % 2 !== 0 ? 0.1 : 0.7;
};
var CHECKER = new Checker();

function Sphere(center, radius, surface) { this.center = center; this.radius2 = radius * radius; this.surface = surface; }
Sphere.prototype.normal = function (pos) { return pos.sub(this.center).norm(); };
Sphere.prototype.intersect = function (ray) {
  var eo = this.center.sub(ray.start);
  var v = eo.dot(ray.dir);
  if (v < 0) return null;
  var disc = this.radius2 - (eo.dot(eo) - v * v);
  if (disc < 0) return null;
  var dist = v - Math.sqrt(disc);
  return dist <= 0 ? null : { thing: this, ray: ray, dist: dist };
};

function Plane(normal, offset, surface) { this.n = normal; this.offset = offset; this.surface = surface; }
Plane.prototype.normal = function () { return this.n; };
Plane.prototype.intersect = function (ray) {
  var denom = this.n.dot(ray.dir);
  if (denom > 0) return null;
  return { thing: this, ray: ray, dist: (this.n.dot(ray.start) + this.offset) / -denom };
};

function Light(pos, color) { this.pos = pos; this.color = color; }

function Camera(pos, lookAt) {
  var down = new Vec(0, -1, 0);
  this.pos = pos;
  this.forward = lookAt.sub(pos).norm();
  this.right = this.forward.cross(down).norm().scale(1.5);
  this.up = this.forward.cross(this.right).norm().scale(1.5);
}

var MAX_DEPTH = 4;

function closest(scene, ray) {
  var best = null, bestDist = Infinity;
  for (var i = 0; i < scene.things.length; i++) {
    var hit = scene.things[i].intersect(ray);
    if (hit !== null && hit.dist < bestDist) { best = hit; bestDist = hit.dist; }
  }
  return best;
}

function traceRay(scene, ray, depth) {
  var hit = closest(scene, ray);
  return hit === null ? BLACK : shade(scene, hit, depth);
}

function shade(scene, hit, depth) {
  var d = hit.ray.dir;
  var pos = d.scale(hit.dist).add(hit.ray.start);
  var normal = hit.thing.normal(pos);
  var reflectDir = d.sub(normal.scale(2 * normal.dot(d)));
  var color = BLACK.add(naturalColor(scene, hit.thing, pos, normal, reflectDir));
  if (depth >= MAX_DEPTH) return color.add(GREY);
  var reflected = traceRay(scene, new Ray(pos, reflectDir), depth + 1);
  return color.add(reflected.scale(hit.thing.surface.reflect(pos)));
}

function naturalColor(scene, thing, pos, normal, reflectDir) {
  var color = BLACK;
  for (var i = 0; i < scene.lights.length; i++) {
    var light = scene.lights[i];
    var ldis = light.pos.sub(pos);
    var livec = ldis.norm();
    var near = closest(scene, new Ray(pos, livec));
    if (near !== null && near.dist <= ldis.length()) continue;  // in shadow
    var illum = livec.dot(normal);
    var lcolor = illum > 0 ? light.color.scale(illum) : BLACK;
    var spec = livec.dot(reflectDir.norm());
    var scolor = spec > 0 ? light.color.scale(Math.pow(spec, thing.surface.roughness)) : BLACK;
    color = color.add(thing.surface.diffuse(pos).mul(lcolor)).add(thing.surface.specular(pos).mul(scolor));
  }
  return color;
}

function render(scene, width, height) {
  var sum = 0, cam = scene.camera;
  for (var y = 0; y < height; y++) {
    for (var x = 0; x < width; x++) {
      var rx = (x - width / 2) / 2 / width, ry = -(y - height / 2) / 2 / height;
      var dir = cam.forward.add(cam.right.scale(rx).add(cam.up.scale(ry))).norm();
      var c = traceRay(scene, new Ray(cam.pos, dir), 0);
      sum += c.byte(c.r) + 3 * c.byte(c.g) + 7 * c.byte(c.b);
    }
  }
  return sum;
}

var scene = {
  things: [new Plane(new Vec(0, 1, 0), 0, CHECKER),
           new Sphere(new Vec(0, 1, -0.25), 1, SHINY),
           new Sphere(new Vec(-1, 0.5, 1.5), 0.5, SHINY),
           new Sphere(new Vec(1.6, 0.4, 0.8), 0.4, SHINY)],
  lights: [new Light(new Vec(-2, 2.5, 0), new Color(0.49, 0.07, 0.07)),
           new Light(new Vec(1.5, 2.5, 1.5), new Color(0.07, 0.07, 0.49)),
           new Light(new Vec(1.5, 2.5, -1.5), new Color(0.07, 0.49, 0.071)),
           new Light(new Vec(0, 3.5, 0), new Color(0.21, 0.21, 0.35))],
  camera: new Camera(new Vec(3, 2, 4), new Vec(-1, 0.5, 0))
};

var sum = render(scene, 96, 96);
print("pixel sum " + sum);
if (sum === 5189407) print("CHECK OK");
