// The outline of a script: the objects and functions it declares, nested as in the source,
// as one plain object that JSON.stringify turns into "AstInJson" (see lang/ZoJsParser.h).
// Runs in the script engine after the parser (global `esprima`); offsets are the parser's
// ranges, in UTF-16 units.
var getObjNestedProp = function (obj, prop) {
  var steps = String(prop).split('.');
  for (var i = 0; i < steps.length; i++) {
    if (obj === null || obj === undefined) return undefined;
    obj = obj[steps[i]];
  }
  return obj;
};

var myJsParser = (function () {
  'use strict';

  function kindOfValue(node) {
    if (!node) return '';
    switch (node.type) {
      case 'FunctionExpression':
      case 'ArrowFunctionExpression':
        return 'func';
      case 'ObjectExpression':
      case 'ClassExpression':
        return 'obj';
      default:
        return '';
    }
  }

  function keyName(key) {
    if (!key) return '';
    if (key.type === 'Identifier' || key.type === 'PrivateIdentifier') return key.name;
    return key.value === undefined ? '' : String(key.value);
  }

  // The declaration a node makes, or null.
  function declarationOf(node, srcCode) {
    var kind;
    switch (node.type) {
      case 'VariableDeclarator':
        kind = kindOfValue(node.init);
        if (!kind || !node.id || node.id.type !== 'Identifier') return null;
        return {name: node.id.name, kind: kind, start: node.range[0], end: node.id.range[1],
                defEnd: node.range[1]};
      case 'AssignmentExpression':
        kind = kindOfValue(node.right);
        if (!kind && node.right && node.right.type === 'CallExpression' &&
            kindOfValue(node.right.callee) === 'func')
          kind = 'func';
        if (!kind) return null;
        return {name: srcCode.substring(node.range[0], node.left.range[1]), kind: kind,
                start: node.range[0], end: node.left.range[1], defEnd: node.range[1]};
      case 'FunctionDeclaration':
        if (!node.id) return null;
        return {name: node.id.name, kind: 'func', start: node.range[0], end: node.id.range[1],
                defEnd: node.range[1]};
      case 'ClassDeclaration':
        if (!node.id) return null;
        return {name: node.id.name, kind: 'obj', start: node.range[0], end: node.id.range[1],
                defEnd: node.range[1]};
      case 'Property':
      case 'PropertyDefinition':
      case 'MethodDefinition':
        kind = kindOfValue(node.value);
        if (!kind || !node.key) return null;
        return {name: keyName(node.key), kind: kind, start: node.range[0], end: node.key.range[1],
                defEnd: node.range[1]};
      default:
        return null;
    }
  }

  var parser = {
    addSubAstNode: function (outObj, nodeName, nodeType, startPos, endPos, defEndPos) {
      var entry = {_va_type: nodeType, _va_startPos: startPos, _va_endPos: endPos,
                   _va_defEndPos: defEndPos};
      // A member named like Object.prototype's own must not reach the prototype.
      Object.defineProperty(outObj, nodeName, {value: entry, enumerable: true, writable: true,
                                               configurable: true});
      return entry;
    },

    loopEsprimaAst: function (node, outObj, srcCode) {
      var out = outObj;
      for (var prop in node) {
        if (!Object.prototype.hasOwnProperty.call(node, prop)) continue;
        var value = node[prop];
        if (prop === 'type') {
          var decl = declarationOf(node, srcCode);
          if (decl)
            out = parser.addSubAstNode(outObj, decl.name, decl.kind, decl.start, decl.end,
                                       decl.defEnd);
        } else if (value !== null && typeof value === 'object' && prop !== 'range') {
          parser.loopEsprimaAst(value, out, srcCode);
        }
      }
      return outObj;
    },

    parseObjectsAndFuncs: function (srcCode) {
      var options = {range: true, tolerant: true};
      var tree;
      try {
        tree = esprima.parseScript(srcCode, options);
      } catch (scriptError) {
        // import and export only parse as a module.
        try {
          tree = esprima.parseModule(srcCode, options);
        } catch (moduleError) {
          throw scriptError;
        }
      }
      return parser.loopEsprimaAst(tree, {}, srcCode);
    }
  };
  return parser;
})();
