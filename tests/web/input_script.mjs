// Reads the input-script language (docs/input.md) into commands for the browser test, with the
// same line checks as the game's own reader so a broken solution fails before it is played.
const forms = {
  wait: ['seconds'],
  frames: ['count'],
  down: ['x', 'y'],
  move: ['x', 'y'],
  drag: ['x', 'y', 'seconds'],
  up: [],
  tap: null, // the rest of the line is the name
  screenshot: null, // the rest of the line is the file
  quit: [],
};

export function parseScript(text, file = 'script') {
  const commands = [];
  let held = false;
  text.split('\n').forEach((raw, index) => {
    const where = `${file}:${index + 1}`;
    const words = [];
    for (const word of raw.trim().split(/\s+/)) {
      if (word.startsWith('#')) break;
      if (word) words.push(word);
    }
    if (words.length === 0) return;
    const [kind, ...rest] = words;
    if (!(kind in forms)) throw new Error(`${where}: unknown command ${kind}`);
    const form = forms[kind];
    const cmd = { kind };
    if (form === null) {
      if (rest.length === 0) throw new Error(`${where}: ${kind} needs an argument`);
      cmd[kind === 'tap' ? 'name' : 'file'] = rest.join(' ');
    } else {
      if (rest.length !== form.length)
        throw new Error(`${where}: ${kind} takes ${form.length} arguments`);
      form.forEach((name, i) => {
        const value = Number(rest[i].replace(/^\+/, ''));
        if (!Number.isFinite(value)) throw new Error(`${where}: ${rest[i]} is not a number`);
        if ((name === 'seconds' || name === 'count') && value < 0)
          throw new Error(`${where}: ${name} must not be negative`);
        if (name === 'count' && !Number.isInteger(value))
          throw new Error(`${where}: ${rest[i]} is not a whole number`);
        cmd[name] = value;
      });
    }
    if ((kind === 'move' || kind === 'drag' || kind === 'up') && !held)
      throw new Error(`${where}: ${kind} without a held touch`);
    if ((kind === 'down' || kind === 'tap') && held)
      throw new Error(`${where}: ${kind} while a touch is held`);
    if (kind === 'down') held = true;
    if (kind === 'up') held = false;
    commands.push(cmd);
  });
  return commands;
}
