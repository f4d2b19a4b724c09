// UTF-8. CSSUtilities: which CSS rules apply to an element and which of their declarations
// take effect, decided by the browser itself (document.styleSheets, matchMedia, CSS.supports
// and Element.matches) so that the answer is the browser's cascade. It offers the interface
// the page scripts call: define(name, value), init() and
// getCSSRules(node, media, fields, includeInactive, callback).
//
// A rule of the answer holds, of the fields asked for:
//   selector     the rule's selector text; "" for the element's style attribute
//   properties   {name: {value, status}} in declaration order; status "active" (it takes
//                effect for at least one property it sets), "cancelled" (overridden
//                everywhere) or "inactive" (the rule applies only in another state of the
//                element: hover, focus, active, visited, target)
//   inheritance  the ancestors the declarations come through: [] for the element's own
//                rules, else [the ancestor the rule matched, ..., the element's parent];
//                only inherited properties are reported for ancestors
//   specificity  [style attribute, ids, classes, types]
//   href         the URL of the style sheet; "" for <style> elements and the style attribute
//   index        the rule's position in the document's cascade order
//   xmedia, media  the query of the innermost enclosing @media block; "" outside one
// The cascade orders declarations by importance, then specificity, then source order; all
// of the page's style sheets are the author's. Cascade layers are not told apart. Media
// queries are judged by the browser's own media (the screen), whatever media is asked for.
var CSSUtilities = (function () {
  'use strict';

  var settings = {mode: 'author', attributes: true, async: false};
  var longhandCache = {};
  var scratch = null;

  var STYLE_RULE = 1, IMPORT_RULE = 3, MEDIA_RULE = 4, SUPPORTS_RULE = 12;
  var DYNAMIC_PSEUDO = /:(?:hover|active|focus-within|focus-visible|focus|visited|target)(?![\w-])/gi;
  var LEGACY_PSEUDO_ELEMENTS = {'before': 1, 'after': 1, 'first-line': 1, 'first-letter': 1};
  var INHERITED = {};
  ('azimuth border-collapse border-spacing caption-side caret-color color color-scheme cursor ' +
   'direction empty-cells font font-family font-feature-settings font-kerning font-language-override ' +
   'font-optical-sizing font-palette font-size font-size-adjust font-stretch font-style font-synthesis ' +
   'font-synthesis-small-caps font-synthesis-style font-synthesis-weight font-variant ' +
   'font-variant-alternates font-variant-caps font-variant-east-asian font-variant-ligatures ' +
   'font-variant-numeric font-variant-position font-variation-settings font-weight hanging-punctuation ' +
   'hyphens image-orientation image-rendering letter-spacing line-break line-height list-style ' +
   'list-style-image list-style-position list-style-type orphans overflow-wrap paint-order ' +
   'pointer-events print-color-adjust quotes ruby-position speak tab-size text-align text-align-last ' +
   'text-combine-upright text-decoration-skip-ink text-emphasis text-emphasis-color ' +
   'text-emphasis-position text-emphasis-style text-indent text-justify text-orientation ' +
   'text-rendering text-shadow text-size-adjust text-transform text-underline-offset ' +
   'text-underline-position visibility white-space widows word-break word-spacing word-wrap ' +
   'writing-mode fill fill-opacity fill-rule stroke stroke-dasharray stroke-dashoffset ' +
   'stroke-linecap stroke-linejoin stroke-miterlimit stroke-opacity stroke-width ' +
   'clip-rule color-interpolation color-interpolation-filters marker marker-start marker-mid ' +
   'marker-end shape-rendering text-anchor dominant-baseline -webkit-text-fill-color ' +
   '-webkit-text-stroke -webkit-text-stroke-color -webkit-text-stroke-width ' +
   '-webkit-text-security -webkit-font-smoothing -webkit-locale -webkit-rtl-ordering ' +
   '-webkit-line-break -webkit-text-emphasis -webkit-text-emphasis-color ' +
   '-webkit-text-emphasis-position -webkit-text-emphasis-style -webkit-hyphenate-character ' +
   '-webkit-writing-mode -webkit-print-color-adjust').split(' ').forEach(function (aName) {
    INHERITED[aName] = true;
  });

  function define(aName, aValue) {
    settings[aName] = aValue;
  }

  function init() {
    longhandCache = {};
  }

  function isInherited(aLonghand) {
    return aLonghand.lastIndexOf('--', 0) === 0 || INHERITED[aLonghand] === true;
  }

  // ---- Selector text --------------------------------------------------------------------

  function skipString(aText, aPos) {
    var quote = aText.charAt(aPos);
    var i = aPos + 1;
    while (i < aText.length && aText.charAt(i) !== quote)
      i += aText.charAt(i) === '\\' ? 2 : 1;
    return i + 1;
  }

  // The position after the bracket group that opens at aPos ("(", "[" or "{").
  function skipGroup(aText, aPos) {
    var depth = 0;
    for (var i = aPos; i < aText.length; i++) {
      var ch = aText.charAt(i);
      if (ch === '\\') {
        i++;
      } else if (ch === '"' || ch === "'") {
        i = skipString(aText, i) - 1;
      } else if (ch === '(' || ch === '[' || ch === '{') {
        depth++;
      } else if (ch === ')' || ch === ']' || ch === '}') {
        depth--;
        if (depth === 0)
          return i + 1;
      }
    }
    return aText.length;
  }

  // The parts of aText between the aSeparator characters that stand outside strings and
  // bracket groups, each trimmed.
  function splitTopLevel(aText, aSeparator) {
    var parts = [];
    var start = 0;
    for (var i = 0; i < aText.length; i++) {
      var ch = aText.charAt(i);
      if (ch === '\\') {
        i++;
      } else if (ch === '"' || ch === "'") {
        i = skipString(aText, i) - 1;
      } else if (ch === '(' || ch === '[' || ch === '{') {
        i = skipGroup(aText, i) - 1;
      } else if (ch === aSeparator) {
        parts.push(aText.substring(start, i).trim());
        start = i + 1;
      }
    }
    parts.push(aText.substring(start).trim());
    return parts;
  }

  function isIdentChar(aCh) {
    return /[\w\-]/.test(aCh) || aCh.charCodeAt(0) > 127;
  }

  function skipIdent(aText, aPos) {
    var i = aPos;
    while (i < aText.length) {
      var ch = aText.charAt(i);
      if (ch === '\\')
        i += 2;
      else if (isIdentChar(ch))
        i++;
      else
        break;
    }
    return i;
  }

  // The comma-separated parts of a selector list, commas inside brackets and strings kept.
  function splitSelectorList(aText) {
    return splitTopLevel(aText, ',').filter(function (aPart) { return aPart.length > 0; });
  }

  function addSpecificity(aTotal, aMore) {
    aTotal[1] += aMore[1];
    aTotal[2] += aMore[2];
    aTotal[3] += aMore[3];
  }

  function compareSpecificity(a, b) {
    for (var i = 0; i < 4; i++) {
      if (a[i] !== b[i])
        return a[i] - b[i];
    }
    return 0;
  }

  function maxSpecificity(aSelectors) {
    var best = [0, 0, 0, 0];
    splitSelectorList(aSelectors).forEach(function (aPart) {
      var score = specificityOf(aPart);
      if (compareSpecificity(score, best) > 0)
        best = score;
    });
    return best;
  }

  // [0, ids, classes / attributes / pseudo-classes, types / pseudo-elements] of one
  // complex selector, with the rules of Selectors level 4 for :is(), :not(), :has(),
  // :where() and :nth-child(... of S).
  function specificityOf(aSelector) {
    var score = [0, 0, 0, 0];
    var i = 0;
    var text = aSelector;
    while (i < text.length) {
      var ch = text.charAt(i);
      if (ch === '\\') {
        score[3]++;
        i = skipIdent(text, i);
      } else if (ch === '#') {
        score[1]++;
        i = skipIdent(text, i + 1);
      } else if (ch === '.') {
        score[2]++;
        i = skipIdent(text, i + 1);
      } else if (ch === '[') {
        score[2]++;
        i = skipGroup(text, i);
      } else if (ch === '"' || ch === "'") {
        i = skipString(text, i);
      } else if (ch === ':') {
        if (text.charAt(i + 1) === ':') {
          score[3]++;
          i = skipIdent(text, i + 2);
          if (text.charAt(i) === '(')
            i = skipGroup(text, i);
          continue;
        }
        var nameEnd = skipIdent(text, i + 1);
        var name = text.substring(i + 1, nameEnd).toLowerCase();
        if (text.charAt(nameEnd) === '(') {
          var close = skipGroup(text, nameEnd);
          var arg = text.substring(nameEnd + 1, close - 1);
          if (name === 'where') {
            // adds nothing
          } else if (name === 'is' || name === 'matches' || name === 'not' || name === 'has' ||
                     name === 'any' || name === '-webkit-any') {
            addSpecificity(score, maxSpecificity(arg));
          } else if ((name === 'nth-child' || name === 'nth-last-child') && /\sof\s/i.test(arg)) {
            score[2]++;
            addSpecificity(score, maxSpecificity(arg.substring(arg.search(/\sof\s/i) + 4)));
          } else {
            score[2]++;
          }
          i = close;
        } else {
          if (LEGACY_PSEUDO_ELEMENTS[name])
            score[3]++;
          else
            score[2]++;
          i = nameEnd;
        }
      } else if (ch === '*' || ch === '|' || ch === '>' || ch === '+' || ch === '~' || /\s/.test(ch)) {
        i++;
      } else if (isIdentChar(ch)) {
        var identEnd = skipIdent(text, i);
        // "ns|type": the namespace prefix is not a type.
        if (text.charAt(identEnd) !== '|' || text.charAt(identEnd + 1) === '=')
          score[3]++;
        i = identEnd;
      } else {
        i++;
      }
    }
    return score;
  }

  // The selector with its dynamic pseudo-classes dropped: what the element would match in
  // another state. A compound left empty becomes "*".
  function withoutDynamicPseudo(aSelector) {
    var result = aSelector.replace(DYNAMIC_PSEUDO, function (aMatch, aOffset, aText) {
      var before = aOffset === 0 ? ' ' : aText.charAt(aOffset - 1);
      var after = aText.charAt(aOffset + aMatch.length);
      var opensCompound = /[\s>+~(,]/.test(before);
      var closesCompound = after === '' || /[\s>+~),]/.test(after);
      return opensCompound && closesCompound ? '*' : '';
    });
    return result.trim() === '' ? '*' : result;
  }

  function safeMatches(aElement, aSelector) {
    try {
      return aElement.matches(aSelector);
    } catch (e) {
      return false;  // a selector this browser cannot match never applies
    }
  }

  function mediaHolds(aMediaText) {
    return !aMediaText || window.matchMedia(aMediaText).matches;
  }

  function supportsHolds(aCondition) {
    try {
      return !aCondition || CSS.supports(aCondition);
    } catch (e) {
      return false;
    }
  }

  // ---- Declarations ------------------------------------------------------------------

  // The declarations of a style declaration block, as the browser keeps them (shorthands
  // put together again where it can): [{name, value, important}].
  function declarationsOf(aStyle) {
    var result = [];
    splitTopLevel(aStyle.cssText, ';').forEach(function (aDecl) {
      var colon = aDecl.indexOf(':');
      if (colon <= 0)
        return;
      var name = aDecl.substring(0, colon).trim();
      if (name.lastIndexOf('--', 0) !== 0)
        name = name.toLowerCase();
      var value = aDecl.substring(colon + 1).trim();
      var important = /!\s*important$/i.test(value);
      if (important)
        value = value.replace(/\s*!\s*important$/i, '');
      result.push({name: name, value: value, important: important});
    });
    return result;
  }

  // The longhand properties a declaration sets, as the browser expands it.
  function longhandsOf(aName, aValue) {
    if (aName.lastIndexOf('--', 0) === 0)
      return [aName];
    var key = aName + ':' + aValue;
    if (Object.prototype.hasOwnProperty.call(longhandCache, key))
      return longhandCache[key];
    if (!scratch)
      scratch = document.createElement('div');
    scratch.style.cssText = '';
    scratch.style.setProperty(aName, aValue);
    var list = [];
    for (var i = 0; i < scratch.style.length; i++)
      list.push(scratch.style[i]);
    if (list.length === 0)
      list.push(aName);
    longhandCache[key] = list;
    return list;
  }

  // ---- The page's rules ------------------------------------------------------------------

  // The rules of a sheet from outside the page's site, whose own rules the browser keeps
  // from every script of the page, ours too: read from the text the program shows for it.
  var outsideSheets = {};
  function outsideRules(aSheet) {
    var href = aSheet.href;
    if (!href || typeof tessApp === 'undefined' || typeof tessApp.GetSheetText !== 'function')
      return null;
    if (!Object.prototype.hasOwnProperty.call(outsideSheets, href)) {
      outsideSheets[href] = null;
      try {
        var copy = new CSSStyleSheet();
        copy.replaceSync(tessApp.GetSheetText(href));
        outsideSheets[href] = copy;
      } catch (e) {
        // The program has no text for it: its rules stay unlisted.
      }
    }
    return outsideSheets[href] ? outsideSheets[href].cssRules : null;
  }

  // Every style rule of the document whose media and support conditions hold now, in
  // cascade order: {rule, href, index, media, parts, scores}.
  function collectRules() {
    var rules = [];
    function walkList(aList, aHref, aMedia) {
      for (var i = 0; i < aList.length; i++) {
        var rule = aList[i];
        if (rule.type === STYLE_RULE) {
          rules.push({rule: rule, href: aHref, index: rules.length, media: aMedia});
        } else if (rule.type === IMPORT_RULE) {
          if (rule.styleSheet && mediaHolds(rule.media && rule.media.mediaText))
            walkSheet(rule.styleSheet);
        } else if (rule.type === MEDIA_RULE) {
          if (mediaHolds(rule.media.mediaText))
            walkList(rule.cssRules, aHref, rule.media.mediaText);
        } else if (rule.type === SUPPORTS_RULE) {
          if (supportsHolds(rule.conditionText))
            walkList(rule.cssRules, aHref, aMedia);
        } else if (rule.cssRules) {
          walkList(rule.cssRules, aHref, aMedia);
        }
      }
    }
    function walkSheet(aSheet) {
      if (aSheet.disabled || (aSheet.media && aSheet.media.length > 0 && !mediaHolds(aSheet.media.mediaText)))
        return;
      var list;
      try {
        list = aSheet.cssRules;
      } catch (e) {
        list = outsideRules(aSheet);
      }
      if (list)
        walkList(list, aSheet.href || '', '');
    }
    for (var s = 0; s < document.styleSheets.length; s++)
      walkSheet(document.styleSheets[s]);
    return rules;
  }

  // The rules that apply to aElement (level 0 for the element itself, n for its n-th
  // ancestor), each with its declarations and their longhands.
  function matchElement(aElement, aLevel, aRules, aIncludeInactive, aEntries) {
    for (var r = 0; r < aRules.length; r++) {
      var item = aRules[r];
      if (!item.parts)
        item.parts = splitSelectorList(item.rule.selectorText);
      var matched = null;
      var inactive = null;
      for (var p = 0; p < item.parts.length; p++) {
        var part = item.parts[p];
        if (safeMatches(aElement, part)) {
          var score = specificityOf(part);
          if (!matched || compareSpecificity(score, matched) > 0)
            matched = score;
        } else if (aIncludeInactive && !matched) {
          var other = withoutDynamicPseudo(part);
          if (other !== part && safeMatches(aElement, other)) {
            var otherScore = specificityOf(part);
            if (!inactive || compareSpecificity(otherScore, inactive) > 0)
              inactive = otherScore;
          }
        }
      }
      if (matched || inactive) {
        aEntries.push(makeEntry(item.rule.selectorText, item.rule.style, aLevel, !matched,
                                matched || inactive, item.href, item.index, item.media));
      }
    }
    if (settings.attributes && aElement.style && aElement.style.length > 0) {
      aEntries.push(makeEntry('', aElement.style, aLevel, false, [1, 0, 0, 0], '', aRules.length, ''));
    }
  }

  function makeEntry(aSelector, aStyle, aLevel, aInactive, aSpecificity, aHref, aIndex, aMedia) {
    var decls = declarationsOf(aStyle);
    for (var d = 0; d < decls.length; d++) {
      decls[d].longhands = longhandsOf(decls[d].name, decls[d].value);
      decls[d].position = d;
      decls[d].wins = false;
    }
    if (aLevel > 0) {
      decls = decls.filter(function (aDecl) {
        aDecl.longhands = aDecl.longhands.filter(isInherited);
        return aDecl.longhands.length > 0;
      });
    }
    return {selector: aSelector, level: aLevel, inactive: aInactive, specificity: aSpecificity,
            href: aHref, index: aIndex, media: aMedia, decls: decls};
  }

  function outranks(aEntryA, aDeclA, aEntryB, aDeclB) {
    if (aDeclA.important !== aDeclB.important)
      return aDeclA.important;
    var byScore = compareSpecificity(aEntryA.specificity, aEntryB.specificity);
    if (byScore !== 0)
      return byScore > 0;
    if (aEntryA.index !== aEntryB.index)
      return aEntryA.index > aEntryB.index;
    return aDeclA.position > aDeclB.position;
  }

  // Marks the declaration that decides each longhand: the nearest level that sets it wins
  // (an element's own declarations beat everything inherited), and within a level the
  // cascade order.
  function resolveCascade(aEntries) {
    var byLonghand = {};
    aEntries.forEach(function (aEntry) {
      if (aEntry.inactive)
        return;
      aEntry.decls.forEach(function (aDecl) {
        aDecl.longhands.forEach(function (aLonghand) {
          var best = byLonghand[aLonghand];
          if (!best || aEntry.level < best.entry.level ||
              (aEntry.level === best.entry.level && outranks(aEntry, aDecl, best.entry, best.decl)))
            byLonghand[aLonghand] = {entry: aEntry, decl: aDecl};
        });
      });
    });
    Object.keys(byLonghand).forEach(function (aLonghand) {
      byLonghand[aLonghand].decl.wins = true;
    });
  }

  function wants(aFields, aName) {
    return aFields === null || aFields[aName] === true;
  }

  function buildAnswer(aElement, aEntries, aAncestors, aFields) {
    return aEntries.map(function (aEntry) {
      var rule = {};
      if (wants(aFields, 'selector'))
        rule.selector = aEntry.selector;
      if (wants(aFields, 'properties')) {
        rule.properties = {};
        aEntry.decls.forEach(function (aDecl) {
          rule.properties[aDecl.name] = {
            value: aDecl.important ? aDecl.value + ' !important' : aDecl.value,
            status: aEntry.inactive ? 'inactive' : (aDecl.wins ? 'active' : 'cancelled')
          };
        });
      }
      if (wants(aFields, 'inheritance'))
        rule.inheritance = aAncestors.slice(0, aEntry.level).reverse();
      if (wants(aFields, 'specificity'))
        rule.specificity = aEntry.specificity.slice();
      if (wants(aFields, 'href'))
        rule.href = aEntry.href;
      if (wants(aFields, 'index'))
        rule.index = aEntry.index;
      if (wants(aFields, 'xmedia'))
        rule.xmedia = aEntry.media;
      if (wants(aFields, 'media'))
        rule.media = aEntry.media;
      return rule;
    });
  }

  function parseFields(aFields) {
    if (!aFields || aFields === '*' || aFields === 'all')
      return null;
    var fields = {};
    String(aFields).split(',').forEach(function (aName) {
      fields[aName.trim()] = true;
    });
    return fields;
  }

  function computeRules(aNode, aFields, aIncludeInactive) {
    var element = aNode && aNode.nodeType === 1 ? aNode : (aNode ? aNode.parentElement : null);
    if (!element)
      return [];
    var rules = collectRules();
    var ancestors = [];
    for (var a = element.parentElement; a; a = a.parentElement)
      ancestors.push(a);
    var entries = [];
    matchElement(element, 0, rules, aIncludeInactive, entries);
    for (var level = 1; level <= ancestors.length; level++) {
      var inherited = [];
      matchElement(ancestors[level - 1], level, rules, aIncludeInactive, inherited);
      inherited.forEach(function (aEntry) {
        if (aEntry.decls.length > 0)
          entries.push(aEntry);
      });
    }
    resolveCascade(entries);
    return buildAnswer(element, entries, ancestors, parseFields(aFields));
  }

  // The rules applying to aNode (an element, or a text node for its parent element). With
  // the "async" setting the answer goes to aCallback on a later turn and nothing is
  // returned; otherwise it is returned and also handed to aCallback when one is given. The
  // callback is always called, with [] when the rules could not be read.
  function getCSSRules(aNode, aMedia, aFields, aIncludeInactive, aCallback) {
    var run = function () {
      var rules = [];
      try {
        rules = computeRules(aNode, aFields, aIncludeInactive === true);
      } finally {
        if (typeof aCallback === 'function')
          aCallback(rules);
      }
      return rules;
    };
    if (settings.async) {
      setTimeout(run, 0);
      return undefined;
    }
    return run();
  }

  return {
    define: define,
    init: init,
    getCSSRules: getCSSRules,
    specificityOf: specificityOf
  };
})();
