// Pixel checks on the page's screenshots, decoded by the browser itself (no image library needed): the
// screenshot is drawn into a 2D canvas in a blank page and read back there.

/** The RGBA pixels of a PNG screenshot: { width, height, data } with data an array of bytes. */
export async function decode(page, png) {
  const decoder = await page.context().newPage();
  try {
    return await decoder.evaluate(async (base64) => {
      const image = new Image();
      image.src = "data:image/png;base64," + base64;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height);
      return { width: image.width, height: image.height, data: Array.from(pixels.data) };
    }, png.toString("base64"));
  } finally {
    await decoder.close();
  }
}

/** Visits every pixel of `region` ({x, y, width, height}, top-left origin) with (r, g, b). */
export function forEachPixel(image, region, visit) {
  for (let y = region.y; y < region.y + region.height; ++y) {
    for (let x = region.x; x < region.x + region.width; ++x) {
      const i = (y * image.width + x) * 4;
      visit(image.data[i], image.data[i + 1], image.data[i + 2], x, y);
    }
  }
}

/** The sky's gradient and the grassy ground around the track, which the level is drawn over. */
export function isBackground(r, g, b) {
  const sky = b > 170 && b >= g && g >= r - 10 && r > 70;
  const ground = g > 120 && g > r + 30 && g > b + 30;
  return sky || ground;
}

/** The runner's bare legs, lit or shaded: a warm skin tone nothing on the track below its hips has (the
 * backpack's yellow has too little blue, the shirt's red too little green). */
export function isLeg(r, g, b) {
  return r > 140 && g > 90 && b > 60 && b < 200 && r > g + 20 && g > b + 15 && r - b > 50;
}
