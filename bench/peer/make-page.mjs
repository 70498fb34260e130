// The page bench/seite.sh measures index.html against: the same places, from
// the orte.geojson lokator-seite wrote beside it, as a map of the npm
// registry's script map library with its marker-cluster plug-in, as such a
// page is commonly made: no tile layer (nothing loaded from elsewhere), the
// outline's frame fitted to the window, one marker per line and a popup with
// its label and link.
//
// Usage: node make-page.mjs DEPS GEOJSON FOLDER
//   DEPS: the folder the two packages were installed into (npm --prefix);
//   writes FOLDER/index.html with the libraries' files beside it.
import fs from 'node:fs';
import path from 'node:path';

const [deps, geojson, folder] = process.argv.slice(2);
if (!folder) {
  console.error('usage: node make-page.mjs DEPS GEOJSON FOLDER');
  process.exit(2);
}
const modules = path.join(deps, 'node_modules');
fs.mkdirSync(folder, { recursive: true });
const copy = (from, to) => fs.copyFileSync(path.join(modules, from), path.join(folder, to));
copy('leaflet/dist/leaflet.js', 'leaflet.js');
copy('leaflet/dist/leaflet.css', 'leaflet.css');
fs.cpSync(path.join(modules, 'leaflet/dist/images'), path.join(folder, 'images'), { recursive: true });
copy('leaflet.markercluster/dist/leaflet.markercluster.js', 'leaflet.markercluster.js');
copy('leaflet.markercluster/dist/MarkerCluster.css', 'MarkerCluster.css');
copy('leaflet.markercluster/dist/MarkerCluster.Default.css', 'MarkerCluster.Default.css');

// Label, link, longitude and latitude of every placed line; the page builds
// its popups from them as it adds the markers.
const { features } = JSON.parse(fs.readFileSync(geojson, 'utf8'));
const places = features
  .filter((f) => f.geometry)
  .map((f) => [f.properties.name, f.properties.link, ...f.geometry.coordinates]);

const page = `<!DOCTYPE html>
<html lang="de">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Karte der Orte</title>
<link rel="stylesheet" href="leaflet.css">
<link rel="stylesheet" href="MarkerCluster.css">
<link rel="stylesheet" href="MarkerCluster.Default.css">
<style>body{margin:0;font-family:system-ui,sans-serif}#karte{height:70vh;background:#fff}</style>
</head>
<body>
<h1>Karte der Orte</h1>
<div id="karte"></div>
<script src="leaflet.js"></script>
<script src="leaflet.markercluster.js"></script>
<script>
const orte = ${JSON.stringify(places).replace(/</g, '\\u003c')};
const karte = L.map('karte', { zoomSnap: 0 }).fitBounds([[47.2, 5.8], [55.1, 15.1]]);
const esc = (s) => String(s).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
const gruppe = L.markerClusterGroup();
gruppe.addLayers(orte.map(([name, link, lon, lat]) =>
  L.marker([lat, lon], { title: name ?? '' }).bindPopup(
    '<b>' + esc(name ?? '') + '</b>' + (link ? '<br><a href="' + esc(link) + '">' + esc(link) + '</a>' : ''))));
karte.addLayer(gruppe);
</script>
</body>
</html>
`;
fs.writeFileSync(path.join(folder, 'index.html'), page);
