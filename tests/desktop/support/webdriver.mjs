// A small W3C WebDriver client for WebKitWebDriver: just what the desktop tests use.

export class WebDriverError extends Error {}

// Longer than any script time-out the tests set: a driver whose page went away with its
// process may never answer, and a wait without an end would hang the whole run.
const answerWithin = 60000;

async function request(method, url, body, { within = answerWithin } = {}) {
  let text, response;
  try {
    response = await fetch(url, {
      method,
      headers: body === undefined ? {} : { "Content-Type": "application/json; charset=utf-8" },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(within),
    });
    text = await response.text();
  } catch (error) {
    if (error?.name === "TimeoutError") throw new WebDriverError(`${method} ${url}: no answer in ${within} ms`);
    throw error;
  }
  let reply;
  try {
    reply = JSON.parse(text);
  } catch {
    throw new WebDriverError(`${method} ${url}: not JSON: ${text.slice(0, 200)}`);
  }
  const value = reply.value;
  if (!response.ok) throw new WebDriverError(`${method} ${url}: ${value?.error}: ${value?.message}`);
  return value;
}

export class WebDriverSession {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  static async create(base) {
    const value = await request("POST", `${base}/session`, { capabilities: {} });
    return new WebDriverSession(base, value.sessionId);
  }

  command(method, path, body, options) {
    return request(method, `${this.base}/session/${this.id}${path}`, body, options);
  }

  url() {
    return this.command("GET", "/url");
  }

  /** Runs `script` (a function body; its arguments are `args`) in the page and gives its result. */
  execute(script, ...args) {
    return this.command("POST", "/execute/sync", { script, args });
  }

  /** The same with a callback: the script's last argument is called with the result. */
  executeAsync(script, ...args) {
    return this.command("POST", "/execute/async", { script, args });
  }

  async setScriptTimeout(ms) {
    await this.command("POST", "/timeouts", { script: ms });
  }

  /** The page as it is drawn, as PNG bytes. */
  async screenshot() {
    return Buffer.from(await this.command("GET", "/screenshot"), "base64");
  }

  /** The same as `execute`, giving up after `within` ms. */
  executeWithin(within, script, ...args) {
    return this.command("POST", "/execute/sync", { script, args }, { within });
  }

  async delete() {
    await request("DELETE", `${this.base}/session/${this.id}`, undefined, { within: 5000 });
  }
}

export async function driverReady(base) {
  try {
    const value = await request("GET", `${base}/status`);
    return Boolean(value && value.ready !== undefined);
  } catch {
    return false;
  }
}
